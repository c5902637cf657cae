/*
 * Steps a small scene at 60 frames a second and checks how an Animator moves between states: on
 * triggers, compared parameters, clip ends, exit times and any-state transitions. The fixture
 * activates the scene before a state exists, so the tests build their graphs on a live animator.
 * Parameters set between frames take effect in the next call to frames(), which is the one way
 * time passes here. Many checks depend on exact frame counts, so kDt and those counts have to
 * change together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"

namespace qv {
namespace {

constexpr float kDt = 1 / 60.f;

// Fires a trigger from the per-frame phase, the way game components do.
class TriggerFromUpdate final : public Component {
public:
    // Not owned, and needed from the first frame on: OnUpdate asks it for the trigger even when
    // times is 0.
    Animator* anim = nullptr;
    std::string trigger;
    int times = 0;
    bool pendingAfterSet = false;
    void OnUpdate(float) override {
        // Runs times down to 0, so all the fires fall into one frame; later frames only refresh
        // pendingAfterSet.
        for (; times > 0; --times) anim->setTrigger(trigger);
        pendingAfterSet = anim->isTriggerSet(trigger);
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Object& root = scene.addRoot("root");
        anim = &root.add<Animator>();
        scene.activate();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.frame(kDt);
    }
    // A <-> B on "Go"; "Back" only leads from B to A.
    void twoStates() {
        // Added first, which makes it the starting state: the tests find the animator in A before
        // a frame has run.
        anim->addState("A");
        anim->addState("B");
        anim->addTransition("A", "B").onTrigger("Go");
        anim->addTransition("B", "A").onTrigger("Go");
        anim->addTransition("B", "A").onTrigger("Back");
    }
    Scene scene{"Anim"};
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, TriggerFiredTwiceInAFrameIsPendingUntilTheAnimationPhaseAndTakenOnce) {
    twoStates();
    auto& driver = scene.roots()[0]->addChild("driver").add<TriggerFromUpdate>();
    driver.anim = anim;
    driver.trigger = "Go";
    driver.times = 2;
    EXPECT_EQ(anim->currentState(), "A");
    frames(1);
    EXPECT_TRUE(driver.pendingAfterSet);  // between the set and this frame's animation phase
    EXPECT_EQ(anim->currentState(), "B");
    EXPECT_FALSE(anim->isTriggerSet("Go"));
    frames(3);  // the second fire did not linger to take B back to A
    EXPECT_EQ(anim->currentState(), "B");
}

TEST_F(AnimatorTest, TriggerNoTransitionCanTakeStaysPendingUntilResetOrTakenLater) {
    twoStates();
    // A has no way out on "Back", so five frames neither use the trigger nor drop it.
    anim->setTrigger("Back");
    frames(5);
    EXPECT_EQ(anim->currentState(), "A");
    EXPECT_TRUE(anim->isTriggerSet("Back"));

    anim->setTrigger("Go");
    // One transition is taken per frame. B's way out on the waiting "Back" is open on arrival, yet
    // the state is still B when this frame ends.
    frames(1);
    EXPECT_EQ(anim->currentState(), "B");
    frames(1);  // now in B, the old "Back" is taken
    EXPECT_EQ(anim->currentState(), "A");
    EXPECT_FALSE(anim->isTriggerSet("Back"));

    anim->setTrigger("Back");
    anim->resetTrigger("Back");
    anim->setTrigger("Go");
    // The second frame is the real check: had the reset left "Back" pending, it would lead from B
    // to A again.
    frames(2);
    EXPECT_EQ(anim->currentState(), "B");
}

TEST_F(AnimatorTest, TriggersWaitWhileTheObjectIsInactive) {
    twoStates();
    scene.roots()[0]->setActive(false);
    // Setting a trigger works on an inactive object, but the flag is looked at only when the
    // object is stepped again.
    anim->setTrigger("Go");
    frames(3);
    EXPECT_TRUE(anim->isTriggerSet("Go"));
    scene.roots()[0]->setActive(true);
    frames(1);
    EXPECT_EQ(anim->currentState(), "B");
}

TEST_F(AnimatorTest, IntegerConditionsSelectTheState) {
    anim->addState("Idle");
    for (const char* s : {"Eq", "Ne", "Gt", "Lt", "Both"}) anim->addState(s);
    // Checked in order: the first whose conditions hold wins.
    anim->addAnyStateTransition("Both").when("N", AnimCompare::Greater, 2).when("N", AnimCompare::Less, 5);
    anim->addAnyStateTransition("Eq").when("N", AnimCompare::Equals, 1);
    anim->addAnyStateTransition("Gt").when("N", AnimCompare::Greater, 9);
    anim->addAnyStateTransition("Lt").when("N", AnimCompare::Less, -1);
    // Has to come last, since 1, 3, 10 and -2 are all different from 0 too. With N = 3 both "Both"
    // (3 > 2 and 3 < 5) and "Ne" hold, and the earlier one wins; 7 fails the four before it and
    // ends here.
    anim->addAnyStateTransition("Ne").when("N", AnimCompare::NotEquals, 0);

    struct Case {
        int n;
        const char* state;
    };
    for (Case c : std::vector<Case>{{0, "Idle"}, {1, "Eq"}, {3, "Both"}, {10, "Gt"}, {-2, "Lt"}, {7, "Ne"}}) {
        // Going back to Idle keeps the cases apart: 0 meets no condition, so after it the animator
        // shows whatever state it was in before.
        anim->play("Idle");
        anim->setInteger("N", c.n);
        frames(1);
        EXPECT_EQ(anim->currentState(), c.state) << "N = " << c.n;
        // A parameter set by name is read back by the hash of that name.
        EXPECT_EQ(anim->getInteger(Animator::stringToHash("N")), c.n);
    }
}

TEST_F(AnimatorTest, TransitionsAndStatesAddedAfterStepsAreTaken) {
    twoStates();
    // Lets the animator step with the old graph first, so that what follows is added to one
    // already in use.
    frames(2);
    anim->addState("C");
    anim->addTransition("A", "C").when("Mode", AnimCompare::Equals, 3);
    anim->setInteger("Mode", 3);
    frames(1);
    EXPECT_EQ(anim->currentState(), "C");
    // C has no transition of its own, so this one is the only way out of it.
    anim->addAnyStateTransition("A").onTrigger("Home");
    anim->setTrigger("Home");
    frames(1);
    EXPECT_EQ(anim->currentState(), "A");
    EXPECT_FALSE(anim->isTriggerSet("Home"));
}

TEST_F(AnimatorTest, AnyStateTransitionSkipsItsOwnStateUnlessAllowed) {
    anim->addState("Idle");
    anim->addState("Flash").clip.event(0, [] {});
    int entries = 0;
    anim->onStateEntered([&](const std::string& s) { entries += s == "Flash"; });
    anim->addAnyStateTransition("Flash").when("On", AnimCompare::IsTrue);
    anim->setBool("On", true);
    frames(5);
    EXPECT_EQ(entries, 1);  // entered once, then held: no restart every frame

    // "On" is still true, but its transition may not lead from Flash to Flash. Only this second
    // one can restart the state, and taking it uses up its trigger.
    anim->addAnyStateTransition("Flash").onTrigger("Again").allowSelf();
    anim->setTrigger("Again");
    frames(1);
    EXPECT_EQ(entries, 2);
    EXPECT_FALSE(anim->isTriggerSet("Again"));
}

TEST_F(AnimatorTest, ClipEndLeadsOnAndTracksEndOnTheirLastKey) {
    Object& box = scene.roots()[0]->addChild("box");
    AnimatorState& grow = anim->addState("Grow");
    // From 0 to 2 in half a second, which is 30 frames: after 15 of them the scale is 1 and the
    // normalized time 0.5.
    grow.clip.scaleX(box, {{0, 0}, {0.5f, 2}}, Interp::Linear);
    anim->addState("Done");
    anim->addTransition("Grow", "Done").atClipEnd();

    frames(15);  // a quarter second in
    EXPECT_EQ(anim->currentState(), "Grow");
    EXPECT_NEAR(box.localScale.x, 1.f, 1e-4f);
    EXPECT_NEAR(anim->normalizedTime(), 0.5f, 1e-4f);
    frames(15);
    EXPECT_FLOAT_EQ(box.localScale.x, 2.f);
    EXPECT_EQ(anim->currentState(), "Grow");  // the end is written first, then the state moves on
    frames(1);
    EXPECT_EQ(anim->currentState(), "Done");
    // The frame that enters a state counts towards its time, so Done is one frame old here, not 0.
    EXPECT_FLOAT_EQ(anim->stateTime(), kDt);

    box.localScale.x = 7;  // a finished clip no longer holds the property
    frames(2);
    EXPECT_FLOAT_EQ(box.localScale.x, 7.f);
}

TEST_F(AnimatorTest, ExitTimeGatesATriggeredTransition) {
    anim->addState("Wait").clip.setLength(1.f);
    anim->addState("Next");
    anim->addTransition("Wait", "Next").onTrigger("Go").afterExitTime(0.5f);
    anim->setTrigger("Go");
    // Twenty frames are 0.33 s, short of half the 1 s clip, so the trigger has to wait without
    // being used up. With the next twelve it is 0.53 s and the way is open.
    frames(20);
    EXPECT_EQ(anim->currentState(), "Wait");
    EXPECT_TRUE(anim->isTriggerSet("Go"));
    frames(12);
    EXPECT_EQ(anim->currentState(), "Next");
}

TEST_F(AnimatorTest, FromCurrentKeysStepTracksEventsAndLooping) {
    Object& box = scene.roots()[0]->addChild("box");
    Object& flag = scene.roots()[0]->addChild("flag");
    box.localPosition.x = 40;
    std::vector<float> eventTimes;
    AnimatorState& move = anim->addState("Move");
    // Falls from 40 to 0 in 30 frames, 1.33 a frame, so the first frame leaves the box at about
    // 38.67.
    move.clip.positionX(box, {AnimKey::current(), {0.5f, 0}}, Interp::Linear)
        .active(flag, {{0.f, false}, {0.25f, true}})
        .event(0, [&] { eventTimes.push_back(anim->stateTime()); })
        .event(0.25f, [&] { eventTimes.push_back(anim->stateTime()); });
    move.clip.loop = true;

    frames(1);
    EXPECT_NEAR(box.localPosition.x, 40 - 40 * kDt / 0.5f, 1e-3f);  // starts where the box was
    EXPECT_FALSE(flag.activeSelf());
    // Sixteen frames are 0.267 s, just past the 0.25 s key: the flag is on and both events have
    // fired once.
    frames(15);
    EXPECT_TRUE(flag.activeSelf());
    ASSERT_EQ(eventTimes.size(), 2u);
    // Allows 0.242 to 0.275 s, as rounding of the summed time can put the event in frame 15 or
    // frame 16.
    EXPECT_NEAR(eventTimes[1], 0.25f + kDt / 2, kDt);
    frames(15);  // past 0.5 s the loop starts over, the time-0 event again
    EXPECT_EQ(eventTimes.size(), 3u);
    // At 31 frames the second pass is about 0.017 s old, so the flag is back on its first key and
    // the 0.25 s event is still to come.
    EXPECT_FALSE(flag.activeSelf());
}

// An animator at rest (its clip done, no way out open) still counts time exactly as one that
// steps, and wakes for every kind of change that can open a way out.
TEST_F(AnimatorTest, ARestingAnimatorCountsTimeAndWakesForEveryChange) {
    Object& box = scene.roots()[0]->addChild("box");
    Animator& stepping = scene.roots()[0]->add<Animator>();
    AnimatorState& spin = stepping.addState("Spin");
    spin.clip.rotation(box, {{0, 0}, {0.1f, 90}});
    spin.clip.loop = true;  // a looping clip never rests
    anim->addState("Shown").clip.scaleX(box, {{0, 1}, {0.1f, 2}}, Interp::Linear);
    anim->addState("Flag").clip.setLength(0.05f);
    for (const char* s : {"Late", "Unset", "Real"}) anim->addState(s);
    anim->addTransition("Shown", "Flag").when("On", AnimCompare::IsTrue);
    // Exit time counts in clip lengths and may exceed 1: 3 times 0.05 s is 0.15 s, or nine frames.
    anim->addTransition("Flag", "Late").afterExitTime(3);
    anim->addTransition("Late", "Unset").when("Pulse", AnimCompare::IsFalse);
    anim->addTransition("Unset", "Real").when("Speed", AnimCompare::Greater, 0.5);
    // A trigger can be tested like a bool. While this one is pending it keeps the IsFalse way out
    // of Late shut.
    anim->setTrigger("Pulse");

    // Ninety float additions need not equal 90 * kDt, so a resting animator has to add up frame by
    // frame to match the other one exactly.
    frames(90);
    EXPECT_EQ(anim->currentState(), "Shown");
    EXPECT_EQ(anim->stateTime(), stepping.stateTime());  // the same sum of frame times, bit for bit
    anim->setBool("On", true);
    frames(1);
    EXPECT_EQ(anim->currentState(), "Flag");
    // With the frame that entered Flag this makes six, 0.1 s, still before the exit at 0.15 s;
    // five more make 0.18 s.
    frames(5);  // nothing to write, an exit time ahead: time alone opens the way
    EXPECT_EQ(anim->currentState(), "Flag");
    frames(5);
    EXPECT_EQ(anim->currentState(), "Late");
    frames(30);
    EXPECT_EQ(anim->currentState(), "Late");
    anim->resetTrigger("Pulse");
    frames(1);
    EXPECT_EQ(anim->currentState(), "Unset");
    frames(30);
    anim->setFloat("Speed", 0.75f);
    frames(1);
    EXPECT_EQ(anim->currentState(), "Real");
    // Needed before the replay, as Shown's way to Flag would otherwise be open at once.
    anim->setBool("On", false);
    anim->play("Shown");
    frames(1);
    // The scale grows by 1 in 0.1 s, so 10 a second: one frame gives 1.167, where the finished
    // clip had left 2.
    EXPECT_NEAR(box.localScale.x, 1 + 10 * kDt, 1e-4f);  // played again from its start
}

TEST_F(AnimatorTest, StateEnteredCallbacksSeeDefaultAndEveryEntry) {
    twoStates();
    std::vector<std::string> entered;
    // Registered after the states were added, yet the starting state A is reported too, not just
    // those reached by a transition.
    anim->onStateEntered([&](const std::string& s) { entered.push_back(s); });
    frames(1);
    anim->setTrigger("Go");
    frames(1);
    anim->setTrigger("Go");
    frames(1);
    EXPECT_EQ(entered, (std::vector<std::string>{"A", "B", "A"}));
    EXPECT_TRUE(anim->isInState("A"));
}

TEST_F(AnimatorTest, UnknownStatesAreRefused) {
    anim->addState("A");
    // Names must be known when used and unique when added: a missing target, a second A and
    // playing a missing state each throw.
    EXPECT_THROW(anim->addTransition("A", "Nowhere"), std::invalid_argument);
    EXPECT_THROW(anim->addState("A"), std::invalid_argument);
    EXPECT_THROW(anim->play("Nowhere"), std::invalid_argument);
}

}  // namespace
}  // namespace qv
