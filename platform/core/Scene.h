#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Wiring.h"

namespace qv {

struct Context;

/// A scene: its root objects (in draw order), the components in update order, the delayed
/// calls and the routines.
///
/// One frame, in this order (the same headless and in the window):
///   1. input systems (pointer, keys, interface events)
///   2. OnStart of every component that has not started yet
///   3. OnUpdate of every component, in registration order
///   4. due delayed calls (in due order), then routines whose wait is over
///   5. physics systems (step, then collision hooks)
///   6. OnAnimate (animators, particles, tweens of the engine)
///   7. render (done by the engine between frame() and endOfFrame())
///   8. end-of-frame routines
/// Each phase visits only the components whose class overrides its hook and whose object is
/// active, in registration order. Objects are activated, deactivated, added and destroyed at any
/// point: a component that becomes active during a phase is still visited in it when it comes
/// later in the order; one registered during a phase waits for the next phase.
class Scene {
public:
    explicit Scene(std::string name, Context* context = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Context& context() const { return *context_; }
    bool hasContext() const { return context_ != nullptr; }
    void setContext(Context* c) { context_ = c; }

    /// Creates a root object (the last one drawn so far).
    Object& addRoot(std::string rootName);
    /// Adopts a root that was created elsewhere (objects that survive a scene change).
    void adoptRoot(std::unique_ptr<Object> root);
    std::unique_ptr<Object> releaseRoot(Object& root);
    const std::vector<Object*>& roots() const { return rootView_; }
    /// Finds the first object with this name anywhere in the scene (roots first, then depth-first).
    Object* find(std::string_view objectName) const;
    Object* findWithTag(std::string_view tagName) const;

    /// Every reference that a component of the scene needs and that is not set, one line each
    /// ("Managers/GameManager GameManager_MainMenu.bMS"); inactive objects are checked too.
    std::vector<std::string> wiringFaults() const;
    /// Throws WiringError naming every missing reference, if there is one.
    void requireWiring() const;

    /// Runs OnCreate of every component whose object is active (scene activation).
    void activate();
    bool activated() const { return activated_; }

    // --- the frame -------------------------------------------------------------------------
    enum class Phase { Input, Physics };
    using System = std::function<void(Scene&, float dt)>;
    void addSystem(Phase phase, System s) { systems_[phase].push_back(std::move(s)); }

    /// Phases 1-6 of a frame.
    void frame(float dt);
    /// Phase 8.
    void endOfFrame();
    /// The app went to the background (true) or came back (false): every active component hears it.
    void broadcastAppPause(bool paused);

    float deltaTime() const { return dt_; }
    double time() const { return time_; }
    unsigned long long frameCount() const { return frame_; }

    // --- called by components ----------------------------------------------------------------
    void registerComponent(Component& c);
    void notifyActivated(Object& o);
    void schedule(Component& owner, const std::string& name, float delay);
    void cancel(const Component& owner, const std::string& name);
    void cancelAll(const Component& owner);
    bool isScheduled(const Component& owner, const std::string& name) const;
    RoutineId startRoutine(Component& owner, Routine r);
    void stopRoutine(RoutineId id);
    void stopRoutines(const Component& owner);
    bool isRoutineRunning(RoutineId id) const;
    void forgetComponent(const Component& c);
    /// Something was activated, deactivated or moved in the hierarchy: the hook lists are rebuilt
    /// before they are walked again.
    void hierarchyChanged() { ++structure_; }

private:
    struct Call {
        Component* owner;
        std::string name;
        double due;
        unsigned long long seq;
    };
    struct RunningRoutine {
        RoutineId id;
        Component* owner;
        Routine::Handle handle;
    };
    /// The components of one hook in registration order, and those of them whose object was
    /// active in the hierarchy when the list was last rebuilt.
    struct HookList {
        explicit HookList(unsigned char h) : hook(h) {}
        unsigned char hook;
        std::vector<Component*> all;
        std::vector<Component*> live;
        unsigned long long builtAt = ~0ull;
    };
    void refresh(HookList& list);
    template <class Ready, class Visit>
    void visit(HookList& list, Ready ready, Visit run);
    void runCreate(Component& c);
    void resume(RunningRoutine& r);
    bool routineReady(const RunningRoutine& r, bool endOfFrame) const;
    void runRoutines(bool endOfFramePhase);

    std::string name_;
    Context* context_ = nullptr;
    std::vector<std::unique_ptr<Object>> roots_;
    std::vector<Object*> rootView_;
    std::vector<Component*> components_;
    HookList starts_{Component::kHookStart | Component::kHookUpdate};  // created, not started yet
    HookList updates_{Component::kHookUpdate};
    HookList animates_{Component::kHookAnimate};
    HookList pauses_{Component::kHookAppPause};
    unsigned long long nextComponent_ = 1;
    /// Bumped by every activation, move, registration, creation and removal of a component.
    unsigned long long structure_ = 0;
    std::map<Phase, std::vector<System>> systems_;
    std::vector<Call> calls_;
    std::vector<RunningRoutine> routines_;
    unsigned long long nextSeq_ = 1;
    unsigned long long nextRoutine_ = 1;
    bool activated_ = false;
    float dt_ = 0;
    double time_ = 0;
    unsigned long long frame_ = 0;
    /// Counts components leaving the scene, so a phase knows when its snapshot may hold gone ones.
    unsigned long long removals_ = 0;
};

}  // namespace qv
