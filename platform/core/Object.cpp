/*
 * Implements the scene tree: ownership and order of children, cached activity, and conversion
 * between local and world positions. A parent owns its children, while a root is owned by its
 * scene and alone holds the scene pointer, so scene() climbs to the root. Changes of parent or
 * activity first drop the cached activity, then tell the scene, which creates components that have
 * just become active.
 */
#include "platform/core/Object.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"

namespace qv {

Object::Object(std::string n) : name(std::move(n)) {}

Object::~Object() {
    // Children first, then own components, so nothing points at a half-destroyed parent.
    childView_.clear();
    owned_.clear();
    components_.clear();
}

Object& Object::addChild(std::string childName) {
    auto child = std::make_unique<Object>(std::move(childName));
    Object& ref = *child;
    ref.parent_ = this;
    owned_.push_back(std::move(child));
    childView_.push_back(&ref);
    return ref;
}

// Unlinks this object and hands its ownership to the caller, who must keep the result or the whole
// subtree is destroyed. Null for a root, which its scene owns.
std::unique_ptr<Object> Object::detach() {
    if (!parent_) return nullptr;
    Object* p = parent_;
    auto it = std::find_if(p->owned_.begin(), p->owned_.end(), [&](auto& u) { return u.get() == this; });
    std::unique_ptr<Object> self = std::move(*it);
    p->owned_.erase(it);
    // Searched separately because setSiblingIndex reorders childView_ but not owned_, so the two
    // positions can differ.
    p->childView_.erase(std::find(p->childView_.begin(), p->childView_.end(), this));
    parent_ = nullptr;
    return self;
}

void Object::setParent(Object& newParent) {
    if (&newParent == parent_) {
        setAsLastSibling();
        return;
    }
    // Both checks run before anything is changed, so a throw leaves the tree as it was.
    for (Object* a = &newParent; a; a = a->parent_)
        if (a == this) throw std::logic_error("setParent: cycle under " + name);
    if (!parent_) throw std::logic_error("setParent: roots are moved through the scene: " + name);
    // Read before detaching, while the old ancestors still decide the answer; the call also fills
    // the cache, without which invalidateActive would stop at once.
    const bool wasActive = activeInHierarchy();
    Scene* oldScene = scene();
    auto self = detach();
    invalidateActive();
    parent_ = &newParent;
    newParent.owned_.push_back(std::move(self));
    newParent.childView_.push_back(this);
    Scene* s = scene();
    if (oldScene) oldScene->hierarchyChanged();
    if (s && s != oldScene) s->hierarchyChanged();
    if (s && s != oldScene) s->notifyActivated(*this);
    if (!wasActive && activeInHierarchy() && s) s->notifyActivated(*this);
}

int Object::siblingIndex() const {
    if (!parent_) return 0;
    auto& v = parent_->childView_;
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void Object::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& v = parent_->childView_;
    v.erase(std::find(v.begin(), v.end(), this));
    // Clamped against the list without this object: moving A to 2 in [A, B, C] leaves [B, C], and
    // inserting at 2 gives [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

void Object::setAsLastSibling() {
    if (parent_) setSiblingIndex(static_cast<int>(parent_->childView_.size()));
}

// A match deep under the first child wins over a direct child further along.
Object* Object::find(std::string_view childName) const {
    for (Object* c : childView_) {
        if (c->name == childName) return c;
        if (Object* d = c->find(childName)) return d;
    }
    return nullptr;
}

std::string Object::path() const { return parent_ ? parent_->path() + "/" + name : name; }

Scene* Object::scene() const {
    const Object* o = this;
    while (o->parent_) o = o->parent_;
    return o->scene_;
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

bool Object::activeInHierarchy() const {
    if (activeCache_ < 0) activeCache_ = (active_ && (!parent_ || parent_->activeInHierarchy())) ? 1 : 0;
    return activeCache_ == 1;
}

// A descendant may hold a cached 0 while this node is unknown, because its own switched-off flag
// answers without asking the parent. That 0 stays right whatever changes above it.
void Object::invalidateActive() {
    if (activeCache_ < 0) return;  // nothing below was computed from a cached answer here either
    activeCache_ = -1;
    for (Object* c : childView_) c->invalidateActive();
}

void Object::setActive(bool value) {
    if (active_ == value) return;
    const bool before = activeInHierarchy();
    active_ = value;
    invalidateActive();
    const bool after = activeInHierarchy();
    Scene* s = scene();
    // Under an inactive parent the flag changes but the effective state does not, so there is
    // nothing to report.
    if (!s || before == after) return;
    s->hierarchyChanged();
    if (after) {
        s->notifyActivated(*this);
    } else {
        // Deactivation stops the routines of everything below, as a player would expect of a
        // screen that went away.
        std::vector<Object*> stack{this};
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            for (auto& c : o->components_) s->stopRoutines(*c);
            for (Object* ch : o->childView_) stack.push_back(ch);
        }
    }
}

Affine Object::worldMatrix() const { return parent_ ? parent_->worldMatrix() * localMatrix() : localMatrix(); }

Vec3 Object::worldPosition() const {
    if (!parent_) return localPosition;
    Vec2 p = parent_->worldMatrix().apply(localPosition.xy());
    return {p.x, p.y, localPosition.z};
}

void Object::setWorldPosition(Vec3 p) {
    if (!parent_) {
        localPosition = p;
        return;
    }
    // With the parent at (10, 0) and scale 2, world (14, 6) becomes local (2, 3). The z value is
    // copied through, as worldPosition does not add the parent's z either.
    Vec2 l = parent_->worldMatrix().inverse().apply(p.xy());
    localPosition = {l.x, l.y, p.z};
}

void Object::setHooks(Component& c, unsigned char hooks) { c.hooks_ = hooks; }

void Object::attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    // Outside a scene nothing is registered yet; adoptRoot does it when the tree joins one.
    if (Scene* s = scene()) s->registerComponent(ref);
}

}  // namespace qv
