/*
 * Runs one scene: it owns the tree of root objects, keeps a register of their components and
 * drives their hooks frame by frame. Registration gives each component a rising number, and the
 * hook lists are kept in that order. frame() moves time on, then runs input systems, starts,
 * updates, due delayed calls, routines, physics systems and animation; endOfFrame() wakes the
 * routines that wait for it. Hooks may add, remove or switch off objects while a list is being
 * walked, so two counters, structure_ and removals_, tell the loops when cached lists or copied
 * pointers need checking again.
 */
#include "platform/core/Scene.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <typeinfo>

namespace qv {

namespace {
// Wait::seconds and Wait::nextFrame read these two values and have no scene argument. They are
// shared by all scenes, so code about to resume a routine first sets them to its own time and
// frame.
double g_routineTime = 0;
unsigned long long g_routineFrame = 0;
constexpr double kTimeEpsilon = 1e-6;

// Visits the parent before its children, in sibling order. The walk cannot be stopped early, so a
// search has to ignore later matches itself.
template <class F>
void forSubtree(Object& o, F&& f) {
    f(o);
    for (Object* c : o.children()) forSubtree(*c, f);
}
}  // namespace

namespace detail {
double currentRoutineTime() { return g_routineTime; }
unsigned long long currentRoutineFrame() { return g_routineFrame; }
}  // namespace detail

Scene::Scene(std::string n, Context* context) : name_(std::move(n)), context_(context) {}

Scene::~Scene() {
    // Routine frames go first, while the objects their locals may refer to still exist.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    // Done before roots_ frees the objects, so no component is left pointing at this scene while
    // it is destroyed.
    for (Component* c : components_) c->scene_ = nullptr;
    components_.clear();
    rootView_.clear();
    roots_.clear();
}

Object& Scene::addRoot(std::string rootName) {
    auto root = std::make_unique<Object>(std::move(rootName));
    Object& ref = *root;
    adoptRoot(std::move(root));
    return ref;
}

// Takes ownership of a whole tree. The scene pointer is set before the components are registered,
// because registering in an activated scene can run OnCreate at once.
void Scene::adoptRoot(std::unique_ptr<Object> root) {
    Object& ref = *root;
    ref.setSceneRoot(this);
    roots_.push_back(std::move(root));
    rootView_.push_back(&ref);
    forSubtree(ref, [&](Object& o) {
        for (auto& c : o.components()) registerComponent(*c);
    });
    if (activated_ && ref.activeInHierarchy()) notifyActivated(ref);
}

// Hands the tree back to the caller, or returns null if the object is not a root here. Pending
// delayed calls and routines of its components end with the move; their created_ and started_
// flags stay as they are.
std::unique_ptr<Object> Scene::releaseRoot(Object& root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& u) { return u.get() == &root; });
    if (it == roots_.end()) return nullptr;
    auto owned = std::move(*it);
    roots_.erase(it);
    rootView_.erase(std::find(rootView_.begin(), rootView_.end(), &root));
    forSubtree(root, [&](Object& o) {
        for (auto& c : o.components()) {
            forgetComponent(*c);
            c->scene_ = nullptr;
        }
    });
    root.setSceneRoot(nullptr);
    return owned;
}

// Root names are compared first, so a root wins over a deeper object of the same name, even one
// under an earlier root.
Object* Scene::find(std::string_view objectName) const {
    for (Object* r : rootView_)
        if (r->name == objectName) return r;
    for (Object* r : rootView_)
        if (Object* o = r->find(objectName)) return o;
    return nullptr;
}

namespace {
// The component's class as written in the code, without the namespace.
std::string className(const Component& c) {
    const char* raw = typeid(c).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> pretty(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && pretty ? pretty.get() : raw;
    // The search ends at the first '<' so that scopes inside template arguments are ignored:
    // "qv::List<qv::Item>" becomes "List<qv::Item>". Without a '<', find gives npos and the whole
    // name is searched.
    const size_t scope = name.rfind("::", name.find('<'));
    if (scope != std::string::npos) name.erase(0, scope + 2);
    return name;
}
}  // namespace

std::vector<std::string> Scene::wiringFaults() const {
    Wiring w;
    for (Object* r : rootView_) {
        forSubtree(*r, [&](Object& o) {
            for (const auto& c : o.components()) {
                w.where_ = o.path() + " " + className(*c);
                c->checkWiring(w);
            }
        });
    }
    return w.faults_;
}

// Gathers the faults of the whole scene before throwing, so one error lists them all.
void Scene::requireWiring() const {
    const std::vector<std::string> faults = wiringFaults();
    if (faults.empty()) return;
    std::string message = "scene " + name_ + " is assembled with references missing:";
    for (const std::string& f : faults) message += "\n  " + f;
    throw WiringError(message);
}

Object* Scene::findWithTag(std::string_view tagName) const {
    Object* found = nullptr;
    for (Object* r : rootView_) {
        forSubtree(*r, [&](Object& o) {
            if (!found && o.tag == tagName) found = &o;
        });
        if (found) break;
    }
    return found;
}

void Scene::registerComponent(Component& c) {
    if (c.scene_ == this) return;
    c.scene_ = this;
    // Numbers only grow, so appending keeps the lists sorted by seq_, which the upper_bound
    // searches rely on. A component adopted from another scene gets a new number and goes to the
    // end.
    c.seq_ = nextComponent_++;
    components_.push_back(&c);
    // starts_ is left out here: runCreate fills it, so OnStart cannot come before OnCreate.
    for (HookList* l : {&updates_, &animates_, &pauses_})
        if (c.hooks_ & l->hook) l->all.push_back(&c);
    ++structure_;
    if (activated_ && c.object().activeInHierarchy()) runCreate(c);
}

void Scene::forgetComponent(const Component& c) {
    // Tells loops holding a copied list that its pointers may now be stale and must be looked up
    // before use.
    ++removals_;
    ++structure_;
    auto drop = [&c](std::vector<Component*>& v) {
        auto it = std::find(v.begin(), v.end(), &c);
        if (it != v.end()) v.erase(it);
    };
    drop(components_);
    for (HookList* l : {&starts_, &updates_, &animates_, &pauses_})
        if (c.hooks_ & l->hook) drop(l->all);
    cancelAll(c);
    stopRoutines(c);
}

void Scene::runCreate(Component& c) {
    // The flag survives a move to another scene, so adopting a tree does not repeat OnCreate.
    if (c.created_) return;
    c.created_ = true;
    if (c.hooks_ & starts_.hook) {
        // Creation order is not registration order: keep the waiting list sorted.
        auto& v = starts_.all;
        v.insert(std::upper_bound(v.begin(), v.end(), c.seq_,
                                  [](unsigned long long s, const Component* x) { return s < x->seq_; }),
                 &c);
        ++structure_;
    }
    c.OnCreate();
}

// Rebuilds the active part of a list only if structure_ has moved since the last build. Whatever
// changes activity in the hierarchy must therefore raise structure_.
void Scene::refresh(HookList& list) {
    if (list.builtAt == structure_) return;
    list.live.clear();
    for (Component* c : list.all)
        if (c->object().activeInHierarchy()) list.live.push_back(c);
    list.builtAt = structure_;
}

template <class Ready, class Visit>
void Scene::visit(HookList& list, Ready ready, Visit run) {
    // Components registered from here on wait for the next phase.
    const unsigned long long limit = nextComponent_;
    refresh(list);
    for (size_t i = 0; i < list.live.size();) {
        Component* c = list.live[i];
        const unsigned long long seq = c->seq_;
        if (seq >= limit) break;
        // The live list is rebuilt after every change of activity, so its objects are active:
        // only the component's own flags are left to check.
        if (ready(*c)) run(*c);
        if (list.builtAt == structure_) {
            ++i;
            continue;
        }
        // The hook changed something in the hierarchy: go on after this one in the new list.
        refresh(list);
        // The current component may be gone from the new list, so the place is found by number. If
        // the live numbers were 3, 5, 8 with limit 9, and 5 removes itself and 8 while 9 is
        // registered, the new list is 3, 9; the search for 5 gives index 1, and 9 stops the loop.
        i = static_cast<size_t>(std::upper_bound(list.live.begin(), list.live.end(), seq,
                                                 [](unsigned long long s, const Component* x) { return s < x->seq_; }) -
                                list.live.begin());
    }
}

void Scene::activate() {
    if (activated_) return;
    // Set before the loop so that components added by an OnCreate are created by
    // registerComponent; the snapshot does not contain them.
    activated_ = true;
    g_routineTime = time_;
    g_routineFrame = frame_;
    // OnCreate may add or destroy components: the list is searched only after a removal.
    auto snapshot = components_;
    const unsigned long long removalsAtSnapshot = removals_;
    for (Component* c : snapshot)
        if ((removals_ == removalsAtSnapshot ||
             std::find(components_.begin(), components_.end(), c) != components_.end()) &&
            c->object().activeInHierarchy())
            runCreate(*c);
}

void Scene::notifyActivated(Object& o) {
    if (!activated_) return;
    // Collected first, because OnCreate may change the children and component lists being walked.
    std::vector<Component*> todo;
    forSubtree(o, [&](Object& x) {
        if (!x.activeInHierarchy()) return;
        for (auto& c : x.components())
            if (!c->created_) todo.push_back(c.get());
    });
    for (Component* c : todo) runCreate(*c);
}

void Scene::frame(float dt) {
    if (!activated_) activate();
    dt_ = dt;
    time_ += dt;
    ++frame_;
    g_routineTime = time_;
    g_routineFrame = frame_;

    for (auto& s : systems_[Phase::Input]) s(*this, dt);

    bool startedAny = false;
    // A disabled component stays in starts_ and gets its OnStart in the first frame that finds it
    // enabled and active.
    visit(
        starts_, [](const Component& c) { return !c.started_ && c.enabled; },
        [&startedAny](Component& c) {
            c.started_ = true;
            startedAny = true;
            c.OnStart();
        });
    if (startedAny) {
        std::erase_if(starts_.all, [](const Component* c) { return c->started_; });
        // The erase changed the full list without touching structure_, so an impossible build
        // number forces the next refresh.
        starts_.builtAt = ~0ull;
    }
    // A component enabled during this phase with its OnStart still due has started_ unset, and
    // waits for the next frame.
    visit(
        updates_, [](const Component& c) { return c.started_ && c.enabled; }, [dt](Component& c) { c.OnUpdate(dt); });

    // Delayed calls that are due now, in due order; calls scheduled while these run wait for a
    // later frame even with a delay of 0.
    std::vector<Call> due;
    const unsigned long long removalsAtSnapshot = removals_;
    auto alive = [this, removalsAtSnapshot](Component* c) {
        return removals_ == removalsAtSnapshot ||
               std::find(components_.begin(), components_.end(), c) != components_.end();
    };
    for (auto it = calls_.begin(); it != calls_.end();) {
        if (it->due <= time_ + kTimeEpsilon) {
            due.push_back(*it);
            it = calls_.erase(it);
        } else {
            ++it;
        }
    }
    // Calls due at the same time run in the order they were scheduled: with both due at 2.0, seq 4
    // runs before seq 7.
    std::stable_sort(due.begin(), due.end(),
                     [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    // An earlier call may have destroyed a later one's owner, so the owner is checked before each
    // call.
    for (const Call& call : due)
        if (alive(call.owner)) call.owner->callByName(call.name);

    runRoutines(false);

    for (auto& s : systems_[Phase::Physics]) s(*this, dt);

    visit(
        animates_, [](const Component& c) { return c.enabled; }, [dt](Component& c) { c.OnAnimate(dt); });
}

void Scene::endOfFrame() { runRoutines(true); }

void Scene::broadcastAppPause(bool paused) {
    visit(
        pauses_, [](const Component& c) { return c.enabled; }, [paused](Component& c) { c.OnAppPause(paused); });
}

void Scene::schedule(Component& owner, const std::string& n, float delay) {
    // A negative delay counts as 0.
    calls_.push_back({&owner, n, time_ + std::max(0.f, delay), nextSeq_++});
}

void Scene::cancel(const Component& owner, const std::string& n) {
    calls_.erase(
        std::remove_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.owner == &owner && c.name == n; }),
        calls_.end());
}

void Scene::cancelAll(const Component& owner) {
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.owner == &owner; }),
                 calls_.end());
}

bool Scene::isScheduled(const Component& owner, const std::string& n) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) { return c.owner == &owner && c.name == n; });
}

RoutineId Scene::startRoutine(Component& owner, Routine r) {
    if (!r) return {};
    RoutineId id{nextRoutine_++};
    // From here the scene owns the coroutine frame. It is listed before it first runs, so its id
    // and owner can already be found during that run.
    routines_.push_back({id, &owner, r.release()});
    // Run at once up to the first suspension. The vector may grow meanwhile, so look it up again.
    g_routineTime = time_;
    g_routineFrame = frame_;
    auto handle = routines_.back().handle;
    handle.resume();
    if (handle.promise().error) {
        // The exception pointer lives in the coroutine frame, so it is copied before stopRoutine
        // destroys that frame.
        auto err = handle.promise().error;
        stopRoutine(id);
        std::rethrow_exception(err);
    }
    if (handle.done()) stopRoutine(id);
    return id;
}

void Scene::stopRoutine(RoutineId id) {
    auto it = std::find_if(routines_.begin(), routines_.end(), [&](auto& r) { return r.id.value == id.value; });
    if (it == routines_.end()) return;
    if (it->handle) it->handle.destroy();
    it->handle = {};  // erased after the resume loop, so indices stay valid while it runs
}

// Leaves entries with empty handles, which count as not running, for runRoutines to erase.
void Scene::stopRoutines(const Component& owner) {
    for (auto& r : routines_)
        if (r.owner == &owner && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
}

bool Scene::isRoutineRunning(RoutineId id) const {
    return std::any_of(routines_.begin(), routines_.end(), [&](auto& r) { return r.id.value == id.value && r.handle; });
}

bool Scene::routineReady(const RunningRoutine& r, bool endOfFramePhase) const {
    const WaitState& w = r.handle.promise().wait;
    switch (w.kind) {
        case WaitState::Kind::EndOfFrame:
            return endOfFramePhase;
        case WaitState::Kind::Seconds:
            return !endOfFramePhase && time_ + kTimeEpsilon >= w.until;
        case WaitState::Kind::NextFrame:
            // A routine that suspends during the updates of frame 7 is not ready in that frame's
            // routine phase, as 7 > 7 is false; it resumes in frame 8.
            return !endOfFramePhase && frame_ > w.frame;
        case WaitState::Kind::Until:
            return !endOfFramePhase && (!w.condition || w.condition());
        case WaitState::Kind::None:
            return !endOfFramePhase;
    }
    return false;
}

void Scene::runRoutines(bool endOfFramePhase) {
    g_routineTime = time_;
    g_routineFrame = frame_;
    // Routines started during the loop have already run to their first wait, so the fixed count
    // leaves them for the next pass. Entries are reached by index because a start may reallocate
    // the vector.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!routines_[i].handle) continue;
        if (!routineReady(routines_[i], endOfFramePhase)) continue;
        auto handle = routines_[i].handle;
        handle.resume();
        if (handle.promise().error) {
            auto err = handle.promise().error;
            handle.destroy();
            routines_[i].handle = {};
            std::rethrow_exception(err);
        }
        if (handle.done()) {
            handle.destroy();
            routines_[i].handle = {};
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return !r.handle; }),
                    routines_.end());
}

}  // namespace qv
