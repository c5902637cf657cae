/*
 * Drives small scenes frame by frame and compares the order in which hooks, delayed calls and
 * routines ran. Probe components append "id:event" lines through g_log to the log of the running
 * SceneTest fixture, so a whole frame can be checked as one list. Time is passed in as frame
 * lengths, which lets the tests place an event on an exact frame. The later tests need no log:
 * they cover transforms and parenting, scene changes in Engine, and the report of unset
 * references.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"

namespace qv {
namespace {

// Null outside a running SceneTest. Probe::log checks for that, so a probe still alive after
// TearDown writes nothing.
std::vector<std::string>* g_log = nullptr;

class Probe : public Component {
public:
    // A name has to be bound before invoke can use it, since an unbound one throws. Chain
    // schedules Ping from inside a delayed call, to show in which frame the inner call then runs.
    explicit Probe(std::string n) : id(std::move(n)) {
        bind("Ping", [this] { log("Ping"); });
        bind("Chain", [this] {
            log("Chain");
            invoke("Ping", 0);
        });
    }
    void OnCreate() override { log("create"); }
    void OnStart() override { log("start"); }
    void OnUpdate(float) override { log("update"); }
    void OnAnimate(float) override { log("animate"); }
    void OnAppPause(bool) override { log("pause"); }
    void log(const std::string& what) {
        if (g_log) g_log->push_back(id + ":" + what);
    }
    std::string id;
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
    std::vector<std::string> log;
    Scene scene{"Test"};
};

TEST_F(SceneTest, HooksRunInTheDocumentedOrder) {
    Object& root = scene.addRoot("root");
    auto& a = root.addChild("a").add<Probe>("a");
    root.addChild("b").add<Probe>("b");
    scene.activate();
    EXPECT_EQ(log, (std::vector<std::string>{"a:create", "b:create"}));
    log.clear();
    // A zero delay means the next frame rather than now: Ping shows up after the updates and
    // before the physics phase.
    a.invoke("Ping", 0);
    scene.addSystem(Scene::Phase::Physics, [&](Scene&, float) { log.push_back("physics"); });
    scene.frame(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:start", "b:start", "a:update", "b:update", "a:Ping", "physics",
                                             "a:animate", "b:animate"}));
}

TEST_F(SceneTest, InactiveObjectsAreSkippedAndCreatedOnFirstActivation) {
    Object& root = scene.addRoot("root");
    Object& hidden = root.addChild("hidden");
    hidden.setActive(false);
    hidden.addChild("inner").add<Probe>("p");
    scene.activate();
    scene.frame(0.1f);
    EXPECT_TRUE(log.empty());
    // Activation creates p at once, before another frame has run, while its start waits for the
    // next frame.
    hidden.setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"p:create"}));
    scene.frame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"p:create", "p:start", "p:update", "p:animate"}));
    EXPECT_TRUE(hidden.find("inner")->activeInHierarchy());
    root.setActive(false);
    EXPECT_TRUE(hidden.activeSelf());
    EXPECT_FALSE(hidden.activeInHierarchy());
}

/// Runs `action` from its OnUpdate on one frame; logs like a Probe otherwise.
class Actor : public Probe {
public:
    using Probe::Probe;
    void OnUpdate(float dt) override {
        Probe::OnUpdate(dt);
        // The exchange empties action before calling it, so it runs on one frame only. The base
        // update has logged by then, so a's own line comes before the effects of the change.
        if (action) std::exchange(action, nullptr)();
    }
    std::function<void()> action;
};

/// Uses no frame hook of its own: never visited by the frame.
class Quiet : public Component {};

/// Overrides through a base that overrides: still visited.
class LateProbe : public Probe {
public:
    LateProbe() : Probe("late") {}
    void OnCreate() override {}
};

TEST_F(SceneTest, ChangesMadeByAHookTakeEffectWithinThePhaseInRegistrationOrder) {
    struct Case {
        const char* what;
        std::function<void(Scene&, Object& root)> change;
        std::vector<std::string> frame;
    };
    // Registration order is b, a, c, d, x, and a makes the change in its update, so b has run by
    // then while c, d and x have not. In the case that adds e, its create is logged at once and
    // its animate comes after x, although e sits under root: the order follows registration, not
    // the tree.
    const std::vector<Case> cases = {
        {"a later component deactivated is skipped",
         [](Scene&, Object& root) { root.find("c")->setActive(false); },
         {"b:update", "a:update", "x:update", "b:animate", "a:animate", "x:animate"}},
        {"an earlier component deactivated has already run",
         [](Scene&, Object& root) { root.find("b")->setActive(false); },
         {"b:update", "a:update", "c:update", "x:update", "a:animate", "c:animate", "x:animate"}},
        {"a later component reactivated runs in the same phase",
         [](Scene&, Object& root) { root.find("d")->setActive(true); },
         {"b:update", "a:update", "c:update", "d:update", "x:update", "b:animate", "a:animate", "c:animate",
          "d:animate", "x:animate"}},
        {"a component added during the update waits for the next phase",
         [](Scene&, Object& root) { root.addChild("e").add<Probe>("e"); },
         {"b:update", "a:update", "e:create", "c:update", "x:update", "b:animate", "a:animate", "c:animate",
          "x:animate", "e:animate"}},
        {"a released subtree is not visited again",
         [](Scene& s, Object&) { (void)s.releaseRoot(*s.roots().back()); },
         {"b:update", "a:update", "c:update", "b:animate", "a:animate", "c:animate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s{"Mid"};
        Object& root = s.addRoot("root");
        root.addChild("b").add<Probe>("b");
        Actor& a = root.addChild("a").add<Actor>("a");
        root.addChild("c").add<Probe>("c");
        Object& d = root.addChild("d");
        d.add<Probe>("d");
        s.addRoot("other").addChild("x").add<Probe>("x");
        s.activate();
        // This frame uses up the start calls, so the compared frame holds no starts from the
        // setup. d has started too before it is switched off, which is why no d:start shows up
        // when it is reactivated.
        s.frame(0.1f);
        d.setActive(false);
        log.clear();
        a.action = [&] { c.change(s, root); };
        s.frame(0.1f);
        EXPECT_EQ(log, c.frame);
    }
}

TEST_F(SceneTest, ComponentsWithoutHooksAreLeftOutAndOverridesAreFoundThroughBases) {
    EXPECT_EQ(Component::HooksOf<Quiet>(), 0);
    EXPECT_EQ(Component::HooksOf<LateProbe>(), Component::kHookAll);
    Object& root = scene.addRoot("root");
    for (int i = 0; i < 3; ++i) root.addChild("q").add<Quiet>();
    root.addChild("late").add<LateProbe>();
    scene.activate();
    scene.frame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"late:start", "late:update", "late:animate"}));
    log.clear();
    scene.broadcastAppPause(true);
    EXPECT_EQ(log, (std::vector<std::string>{"late:pause"}));
}

TEST_F(SceneTest, DelayedCallsRunByNameAndCanBeCancelled) {
    auto& p = scene.addRoot("r").add<Probe>("p");
    scene.activate();
    p.invoke("Ping", 1.5f);
    EXPECT_TRUE(p.isInvoking("Ping"));
    for (int i = 0; i < 89; ++i) scene.frame(1 / 60.f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "p:Ping"), 0);
    scene.frame(1 / 60.f);  // 90 frames = 1.5 s
    EXPECT_EQ(std::count(log.begin(), log.end(), "p:Ping"), 1);
    EXPECT_FALSE(p.isInvoking("Ping"));

    p.invoke("Ping", 0.5f);
    p.cancelInvoke("Ping");
    EXPECT_FALSE(p.isInvoking("Ping"));
    for (int i = 0; i < 60; ++i) scene.frame(1 / 60.f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "p:Ping"), 1);
    // The name is looked up when the call is scheduled, not when it falls due, so a typo fails at
    // its source.
    EXPECT_THROW(p.invoke("NoSuchOperation", 0), std::logic_error);
}

TEST_F(SceneTest, ACallScheduledWithZeroDelayFromADelayedCallWaitsForTheNextFrame) {
    auto& p = scene.addRoot("r").add<Probe>("p");
    scene.activate();
    p.invoke("Chain", 0);
    scene.frame(1 / 60.f);
    // The inner call does not join the pass that is running. If it did, a call that rescheduled
    // itself with zero delay would keep one frame going for ever.
    EXPECT_EQ(std::count(log.begin(), log.end(), "p:Chain"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "p:Ping"), 0);
    scene.frame(1 / 60.f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "p:Ping"), 1);
}

class RoutineOwner : public Component {
public:
    std::vector<std::string> steps;
    // Each push after the first marks the end of one wait, so steps.back() tells where the routine
    // is suspended. The body reaches the component through this, so the component has to outlive
    // the routine.
    Routine Steps() {
        steps.push_back("begin");
        co_await Wait::nextFrame();
        steps.push_back("next");
        co_await Wait::seconds(0.5);
        steps.push_back("half");
        co_await Wait::endOfFrame();
        steps.push_back("eof");
        co_await Wait::until([this] { return go; });
        steps.push_back("go");
    }
    bool go = false;
};

TEST_F(SceneTest, RoutinesWaitForFramesSecondsEndOfFrameAndConditions) {
    auto& o = scene.addRoot("r").add<RoutineOwner>();
    scene.activate();
    RoutineId id = o.startRoutine(o.Steps());
    EXPECT_EQ(o.steps, (std::vector<std::string>{"begin"}));  // ran to the first suspension
    scene.frame(0.1f);
    EXPECT_EQ(o.steps.back(), "next");
    // The half second counts from the frame that logged "next", whose own 0.1 s is not included:
    // these four frames make 0.4 s and the one after them completes it.
    for (int i = 0; i < 4; ++i) scene.frame(0.1f);
    EXPECT_EQ(o.steps.back(), "next");
    scene.frame(0.1f);  // 0.5 s after the wait began
    EXPECT_EQ(o.steps.back(), "half");
    // A frame does not resume end-of-frame waits by itself; that takes this separate call, made
    // after it.
    scene.endOfFrame();
    EXPECT_EQ(o.steps.back(), "eof");
    scene.frame(0.1f);
    EXPECT_TRUE(o.isRoutineRunning(id));
    o.go = true;
    scene.frame(0.1f);
    EXPECT_EQ(o.steps.back(), "go");
    EXPECT_FALSE(o.isRoutineRunning(id));
}

TEST_F(SceneTest, DeactivationStopsRoutinesButNotDelayedCalls) {
    Object& obj = scene.addRoot("r");
    auto& o = obj.add<RoutineOwner>();
    auto& p = obj.add<Probe>("p");
    scene.activate();
    RoutineId id = o.startRoutine(o.Steps());
    // Ping is due at 0.1 s and the frame below covers 0.2 s while obj is inactive, so the call
    // survives a deactivation that drops the routine.
    p.invoke("Ping", 0.1f);
    obj.setActive(false);
    EXPECT_FALSE(o.isRoutineRunning(id));
    scene.frame(0.2f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "p:Ping"), 1);
}

TEST(ObjectTest, SiblingOrderAndTransforms) {
    Scene scene("t");
    Object& root = scene.addRoot("root");
    Object& a = root.addChild("a");
    Object& b = root.addChild("b");
    Object& c = root.addChild("c");
    c.setAsFirstSibling();
    EXPECT_EQ(root.children(), (std::vector<Object*>{&c, &a, &b}));
    c.setAsLastSibling();
    EXPECT_EQ(root.children(), (std::vector<Object*>{&a, &b, &c}));
    EXPECT_EQ(b.siblingIndex(), 1);

    root.localPosition = {10, 0, 0};
    root.localScale = {2, 2, 1};
    root.localEuler.z = 90;
    a.localPosition = {1, 0, 0};
    // Scale comes first, then rotation, then translation: (1, 0) becomes (2, 0), turns by 90
    // degrees to (0, 2) and lands at (10, 2).
    Vec3 w = a.worldPosition();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);
    // The inverse path: (10, -4) less the root position is (0, -4), turned back it is (-4, 0), and
    // halved (-2, 0).
    a.setWorldPosition({10, -4, 0});
    EXPECT_NEAR(a.localPosition.x, -2, 1e-4);
    EXPECT_NEAR(a.localPosition.y, 0, 1e-4);

    b.setParent(a);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(root.childCount(), 2u);
    // b is now a grandchild of root, so find has to look below the direct children. Putting a
    // under b, as tried below, would close a cycle and is refused.
    EXPECT_EQ(root.find("b"), &b);
    EXPECT_EQ(b.path(), "root/a/b");
    EXPECT_THROW(a.setParent(b), std::logic_error);
}

TEST(EngineTest, BackgroundLoadWaitsForActivation) {
    Context ctx;
    Engine engine(ctx);
    engine.registerScene("First", [](Context& c) { return std::make_unique<Scene>("First", &c); });
    engine.registerScene("Second", [](Context& c) {
        auto s = std::make_unique<Scene>("Second", &c);
        s->addRoot("marker");
        return s;
    });
    engine.loadScene("First");
    Object& keep = engine.scene()->addRoot("keep");
    engine.dontDestroyOnLoad(keep);
    auto load = engine.loadSceneAsync("Second");
    // Ten frames pass and progress still rests at 0.9, because activation has not been allowed
    // yet. The first frame after the flag is set does the swap.
    for (int i = 0; i < 10; ++i) engine.frame(0.1f);
    EXPECT_EQ(engine.scene()->name(), "First");
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    load->allowSceneActivation = true;
    engine.frame(0.1f);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(engine.scene()->name(), "Second");
    EXPECT_NE(engine.scene()->find("keep"), nullptr);
    EXPECT_NE(engine.scene()->find("marker"), nullptr);
}

// A component that needs one reference, one fixed pair and a list of two.
class Needy : public Component {
public:
    // The single reference and the pair need every entry set. The list also has a least size, here
    // 2, so an empty one is a fault too.
    void checkWiring(Wiring& w) const override { w.need(target, "target").need(pair, "pair").need(list, "list", 2); }
    Object* target = nullptr;
    std::array<Object*, 2> pair{};
    std::vector<Object*> list;
};

TEST(WiringTest, NamesEveryMissingReferenceWithItsObjectAndClassInactiveOnesIncluded) {
    Scene scene("Wired");
    Object& root = scene.addRoot("Root");
    Object& hidden = root.addChild("Hidden");
    hidden.setActive(false);
    auto& needy = hidden.add<Needy>();
    // A list that is too short gives one line with its size. Once it is long enough, its null
    // entries are named by index, like those of the pair.
    EXPECT_EQ(scene.wiringFaults(),
              (std::vector<std::string>{"Root/Hidden Needy.target", "Root/Hidden Needy.pair[0]",
                                        "Root/Hidden Needy.pair[1]", "Root/Hidden Needy.list (0 of at least 2)"}));
    needy.target = &root;
    needy.pair = {&root, nullptr};
    needy.list = {&root, nullptr};
    EXPECT_EQ(scene.wiringFaults(),
              (std::vector<std::string>{"Root/Hidden Needy.pair[1]", "Root/Hidden Needy.list[1]"}));
    // A try block is used in place of EXPECT_THROW because the message itself is checked: it has
    // to name the scene and the exact slot.
    try {
        scene.requireWiring();
        ADD_FAILURE() << "a mis-wired scene passed";
    } catch (const WiringError& e) {
        EXPECT_NE(std::string(e.what()).find("scene Wired"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Root/Hidden Needy.list[1]"), std::string::npos) << e.what();
    }
    needy.pair[1] = &hidden;
    needy.list[1] = &hidden;
    EXPECT_TRUE(scene.wiringFaults().empty());
    EXPECT_NO_THROW(scene.requireWiring());
}

}  // namespace
}  // namespace qv
