#pragma once

#include <functional>
#include <map>
#include <string>
#include <type_traits>

#include "platform/core/Math.h"

namespace qv {

class Object;
class Scene;
class Routine;
class Wiring;
struct RoutineId {
    unsigned long long value = 0;
    explicit operator bool() const { return value != 0; }
};

/// What the physics reports when two colliders start touching.
struct Collision {
    Object* other = nullptr;
    /// Speed of this object's body at the moment of contact (length of its velocity).
    float speed = 0;
    Vec2 relativeVelocity{};
};

/// Base of every game and engine component. The scene calls the hooks at fixed moments of the
/// frame (see Scene.h for the order). Hooks only run while the object is active in the hierarchy
/// and the component is enabled.
class Component {
public:
    virtual ~Component();

    /// Once, when the object is first active in a running scene (before any OnStart).
    virtual void OnCreate() {}
    /// Once, on the first frame the component is active, before its first OnUpdate.
    virtual void OnStart() {}
    /// Every frame while active; dt is the frame time in seconds.
    virtual void OnUpdate(float dt) { (void)dt; }
    /// After the physics step, when this object's collider started touching another one.
    virtual void OnCollisionStart(const Collision& c) { (void)c; }
    /// The app goes to the background (true) or comes back (false).
    virtual void OnAppPause(bool paused) { (void)paused; }
    /// After physics, for engine components that animate (animators, particles).
    virtual void OnAnimate(float dt) { (void)dt; }
    /// Names the references this component cannot work without (see Wiring); the scene asks
    /// once it is assembled, before anything runs.
    virtual void checkWiring(Wiring& w) const { (void)w; }

    bool enabled = true;
    Object& object() const { return *object_; }
    Scene& scene() const;
    bool isActiveAndEnabled() const;

    // --- delayed calls by name ---------------------------------------------------------------
    /// Schedules the operation registered under `name` (see bind) after `delaySeconds` of scene
    /// time. It runs from the frame loop, never inside the caller.
    void invoke(const std::string& name, float delaySeconds);
    void cancelInvoke(const std::string& name);
    void cancelAllInvokes();
    bool isInvoking(const std::string& name) const;
    /// Runs the operation registered under `name` now (used by name tables such as a reopen stack).
    bool callByName(const std::string& name);
    bool hasOperation(const std::string& name) const { return operations_.count(name) != 0; }

    // --- routines ---------------------------------------------------------------------------
    /// Starts a routine owned by this component; it runs at once up to its first suspension.
    RoutineId startRoutine(Routine r);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    bool isRoutineRunning(RoutineId id) const;

    /// The frame hooks a component class overrides: the scene keeps one list per hook and visits
    /// only the components that do something there.
    enum Hook : unsigned char { kHookStart = 1, kHookUpdate = 2, kHookAnimate = 4, kHookAppPause = 8, kHookAll = 15 };
    template <class T>
    static constexpr unsigned char HooksOf() {
        // &T::OnUpdate names Component::OnUpdate unless T or a base between overrides it.
        unsigned char h = 0;
        if constexpr (!std::is_same_v<decltype(&T::OnStart), void (Component::*)()>) h |= kHookStart;
        if constexpr (!std::is_same_v<decltype(&T::OnUpdate), void (Component::*)(float)>) h |= kHookUpdate;
        if constexpr (!std::is_same_v<decltype(&T::OnAnimate), void (Component::*)(float)>) h |= kHookAnimate;
        if constexpr (!std::is_same_v<decltype(&T::OnAppPause), void (Component::*)(bool)>) h |= kHookAppPause;
        return h;
    }
    unsigned char hooks() const { return hooks_; }

protected:
    /// Registers an operation that delayed calls can reach by name.
    void bind(const std::string& name, std::function<void()> fn) { operations_[name] = std::move(fn); }

private:
    friend class Object;
    friend class Scene;
    Object* object_ = nullptr;
    Scene* scene_ = nullptr;
    bool created_ = false;
    bool started_ = false;
    unsigned char hooks_ = kHookAll;
    /// Registration order in the scene: every hook list is sorted by it.
    unsigned long long seq_ = 0;
    std::map<std::string, std::function<void()>> operations_;
};

}  // namespace qv
