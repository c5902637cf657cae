#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"

namespace qv {

class Component;
class Scene;

/// A scene node: name, tag, layer, activation, ordered children (sibling order is draw order)
/// and a 2D transform. Interface elements use localPosition.xy as their anchored position
/// (offset of their centre from the parent's centre) and `size` as their rectangle.
class Object {
public:
    explicit Object(std::string name = "Object");
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;
    std::string tag;
    int layer = 0;

    // --- hierarchy -------------------------------------------------------------------------
    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return childView_; }
    size_t childCount() const { return childView_.size(); }
    Object* child(size_t i) const { return i < childView_.size() ? childView_[i] : nullptr; }

    /// Creates a new child as the last sibling.
    Object& addChild(std::string childName);
    /// Moves this object under another parent, as its last child; the local transform is kept.
    void setParent(Object& newParent);
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    /// Depth-first search of the descendants (not this object) by name.
    Object* find(std::string_view childName) const;
    /// Path of names from the root, joined by '/'.
    std::string path() const;
    Scene* scene() const;

    // --- activation ------------------------------------------------------------------------
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool value);

    // --- transform -------------------------------------------------------------------------
    Vec3 localPosition{};
    /// Euler angles in degrees; the 2D scene only turns about z.
    Vec3 localEuler{};
    Vec3 localScale{1, 1, 1};
    /// Rectangle of an interface element, in the parent's units.
    Vec2 size{0, 0};

    Vec2 anchoredPosition() const { return localPosition.xy(); }
    void setAnchoredPosition(Vec2 p) {
        localPosition.x = p.x;
        localPosition.y = p.y;
    }
    Affine localMatrix() const { return Affine::trs(localPosition, localEuler.z, localScale); }
    Affine worldMatrix() const;
    Vec3 worldPosition() const;
    void setWorldPosition(Vec3 p);
    /// The root's space: objects under a root share its coordinate system (canvas or world).
    Object* root();

    // --- components ------------------------------------------------------------------------
    template <class T, class... Args>
    T& add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        setHooks(ref, T::template HooksOf<T>());
        attach(std::move(owned));
        return ref;
    }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getInChildren() const {
        if (auto* t = get<T>()) return t;
        for (Object* c : childView_)
            if (auto* t = c->getInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Called by Scene when this object becomes a root of it.
    void setSceneRoot(Scene* s) { scene_ = s; }

private:
    void attach(std::unique_ptr<Component> c);
    static void setHooks(Component& c, unsigned char hooks);
    void onHierarchyActivated();
    std::unique_ptr<Object> detach();

    /// Forgets the cached hierarchy activity of this object and everything under it.
    void invalidateActive();

    Object* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots only
    bool active_ = true;
    // activeInHierarchy is asked for every component several times a frame; it is cached and
    // recomputed only after an activation or a move in the hierarchy (-1: unknown).
    mutable signed char activeCache_ = -1;
    std::vector<std::unique_ptr<Object>> owned_;
    std::vector<Object*> childView_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace qv
