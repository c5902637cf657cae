/*
 * Checks the ready-made Animators for buttons, screens, overlays, level buttons and popups by
 * firing their triggers and reading scale, alpha and tint after counted frames of 1/60 s. The
 * builders write the starting look at once, before the scene is activated, so a hidden element is
 * already at scale 0 without a frame. Afterwards a trigger or integer picks the state, the state's
 * clip moves the properties, and the checks leave enough frames for a clip to settle before they
 * compare end values. Popup panels share one Animator on root, which is why an open popup gives
 * way to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/anim/AnimatorPresets.h"
#include "platform/anim/PopupAnimatorBuilder.h"
#include "platform/core/Scene.h"

namespace qv {
namespace {

constexpr float kDt = 1 / 60.f;

class PresetsTest : public ::testing::Test {
protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.frame(kDt);
    }
    // Runs frames while tracking the largest x scale seen; returns it.
    float peakOver(Object& o, int n) {
        // The scale before the first frame counts as well, so the result is never below the
        // starting value.
        float peak = o.localScale.x;
        for (int i = 0; i < n; ++i) {
            scene.frame(kDt);
            peak = std::max(peak, o.localScale.x);
        }
        return peak;
    }
    Scene scene{"Presets"};
    // Initialised from scene, so it has to be declared after it; the panels of the derived fixture
    // are created from root in turn.
    Object& root = scene.addRoot("root");
};

TEST_F(PresetsTest, EntryAndExitReallyAnimateScaleAndEndAtOneAndZero) {
    Object& button = root.addChild("button");
    Animator& anim = AnimatorPresets::entryExit(button);
    EXPECT_EQ(button.localScale.x, 0.f);  // hidden before any frame
    scene.activate();

    anim.setTrigger("Entry");
    frames(1);
    EXPECT_EQ(anim.currentState(), "Entry");
    EXPECT_GT(button.localScale.x, 0.f);
    EXPECT_LT(button.localScale.x, 0.1f);  // a shrunken start, not a jump
    frames(5);
    EXPECT_GT(button.localScale.x, 0.1f);
    const float peak = peakOver(button, 20);
    EXPECT_GT(peak, 1.05f);  // the small overshoot
    EXPECT_LT(peak, 1.2f);
    EXPECT_EQ(anim.currentState(), "Shown");
    EXPECT_FLOAT_EQ(button.localScale.x, 1.f);
    EXPECT_FLOAT_EQ(button.localScale.y, 1.f);

    anim.setTrigger("Exit");
    frames(3);
    EXPECT_LT(button.localScale.x, 1.f);
    EXPECT_GT(button.localScale.x, 0.1f);
    frames(12);
    EXPECT_FLOAT_EQ(button.localScale.x, 0.f);
    // One more frame, since the end of a clip is written before the state moves on to Hidden.
    frames(1);
    EXPECT_EQ(anim.currentState(), "Hidden");
}

TEST_F(PresetsTest, ExitInterruptingEntryShrinksFromWhereItIs) {
    Object& button = root.addChild("button");
    Animator& anim = AnimatorPresets::entryExit(button);
    scene.activate();
    anim.setTrigger("Entry");
    frames(8);
    const float midway = button.localScale.x;
    ASSERT_GT(midway, 0.2f);
    anim.setTrigger("Exit");
    frames(1);
    EXPECT_EQ(anim.currentState(), "Exit");
    EXPECT_LT(button.localScale.x, midway);
    // With the two bounds a start from 0 or a sudden drop fails: a midway of 0.5 has to land
    // between 0.4 and 0.5.
    EXPECT_GT(button.localScale.x, midway * 0.8f);
    frames(13);
    EXPECT_EQ(button.localScale.x, 0.f);
}

TEST_F(PresetsTest, EntryOnAShownElementWaitsAndBringsItBackAfterTheNextExit) {
    // The engines this models keep such a trigger: the game guards with its scale checks.
    Object& button = root.addChild("button");
    Animator& anim = AnimatorPresets::entryExit(button, /*startShown=*/true);
    EXPECT_EQ(button.localScale.x, 1.f);
    scene.activate();
    anim.setTrigger("Entry");
    frames(30);
    EXPECT_EQ(anim.currentState(), "Shown");
    EXPECT_TRUE(anim.isTriggerSet("Entry"));
    anim.setTrigger("Exit");
    // The first frame takes Exit out of Shown, the second takes the waiting Entry from Exit, well
    // before the element has shrunk away.
    frames(2);
    EXPECT_EQ(anim.currentState(), "Entry");
}

TEST_F(PresetsTest, ScreenClosesAndFadesWithItsAlpha) {
    Object& screen = root.addChild("screen");
    // A value no look writes, so the check for 1 below proves that the builder set the alpha. The
    // lambdas hold a reference to this local while scene lives longer, so no frame may run after
    // the test body ends.
    float alpha = -1;
    Animator& anim = AnimatorPresets::screen(screen, true, {[&] { return alpha; }, [&](float v) { alpha = v; }});
    EXPECT_EQ(alpha, 1.f);
    scene.activate();
    anim.setTrigger("Close");
    frames(8);
    EXPECT_GT(alpha, 0.f);
    EXPECT_LT(alpha, 1.f);
    frames(10);
    EXPECT_EQ(alpha, 0.f);
    EXPECT_EQ(screen.localScale.x, 0.f);
    anim.setTrigger("Entry");
    frames(25);
    EXPECT_EQ(alpha, 1.f);
    EXPECT_FLOAT_EQ(screen.localScale.x, 1.f);
    EXPECT_EQ(anim.currentState(), "Shown");
}

TEST_F(PresetsTest, PulseTriggerPopsAShownOverlayAndReturns) {
    Object& overlay = root.addChild("overlay");
    InOutSettings settings;
    settings.inTrigger = "TutorialEntry";
    settings.outTrigger = "TutorialClose";
    settings.pulseTrigger = "TutorialThump";
    Animator& anim = AnimatorPresets::inOut(overlay, settings);
    scene.activate();
    anim.setTrigger("TutorialEntry");
    frames(20);
    ASSERT_EQ(anim.currentState(), "Shown");
    anim.setTrigger("TutorialThump");
    // peakOver also runs the 25 frames in which the pulse ends and the state returns to Shown.
    EXPECT_GT(peakOver(overlay, 25), 1.08f);
    EXPECT_EQ(anim.currentState(), "Shown");
    EXPECT_FLOAT_EQ(overlay.localScale.x, 1.f);
    anim.setTrigger("TutorialClose");
    frames(16);
    EXPECT_EQ(overlay.localScale.x, 0.f);
}

class PopupControllerTest : public PresetsTest {
protected:
    void SetUp() override {
        anim = &PopupAnimatorBuilder(root)
                    .popup("Settings", settings)
                    .popup("Missions", missions)
                    .popup("Transition", curtain, 0.5f)
                    .backdrop({[this] { return dim; }, [this](float v) { dim = v; }}, 0.6f)
                    .build();
        scene.activate();
    }
    Object& settings = root.addChild("settings");
    Object& missions = root.addChild("missions");
    Object& curtain = root.addChild("curtain");
    float dim = -1;
    Animator* anim = nullptr;
};

TEST_F(PopupControllerTest, APopupScalesInAndCloseScalesItOut) {
    EXPECT_EQ(settings.localScale.x, 0.f);
    EXPECT_EQ(dim, 0.f);
    EXPECT_EQ(anim->currentState(), PopupAnimatorBuilder::kIdle);
    anim->setTrigger("Settings");
    EXPECT_TRUE(anim->isTriggerSet("Settings"));  // what the popup controller's double-tap guard reads
    frames(1);
    EXPECT_FALSE(anim->isTriggerSet("Settings"));
    frames(30);
    EXPECT_EQ(anim->currentState(), "Settings");
    EXPECT_FLOAT_EQ(settings.localScale.x, 1.f);
    EXPECT_EQ(missions.localScale.x, 0.f);
    EXPECT_FLOAT_EQ(dim, 0.6f);

    anim->setTrigger("Close");
    // Close enters Idle at once and the panel shrinks there, so the state alone does not tell that
    // it is gone; hence the scale checks.
    frames(20);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(settings.localScale.x, 0.f);
    EXPECT_EQ(dim, 0.f);
}

TEST_F(PopupControllerTest, CloseThenAnotherPopupInOneCallLeavesTheNewOneOpen) {
    anim->setTrigger("Missions");
    frames(30);
    anim->setTrigger("Close");
    // With both pending, Close has to win. Taken the other way round, Settings would open first
    // and the leftover Close would shut it a frame later.
    anim->setTrigger("Settings");
    frames(1);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_TRUE(anim->isTriggerSet("Settings"));
    frames(30);
    EXPECT_EQ(anim->currentState(), "Settings");
    EXPECT_FALSE(anim->isTriggerSet("Close"));
    EXPECT_EQ(missions.localScale.x, 0.f);
    EXPECT_FLOAT_EQ(settings.localScale.x, 1.f);
}

TEST_F(PopupControllerTest, CloseWithNothingOpenWaitsForTheNextPopup) {
    anim->setTrigger("Close");
    frames(10);
    EXPECT_TRUE(anim->isTriggerSet("Close"));
    anim->setTrigger("Missions");
    // Idle has no use for Close, so it stayed pending: the first frame opens Missions and the
    // second takes the old Close.
    frames(2);
    EXPECT_EQ(anim->currentState(), "Idle");  // opened and closed again by the stale close
}

TEST_F(PopupControllerTest, OpeningOverAnOpenPopupSwapsThePanelsAndAutoCloseReturnsToIdle) {
    anim->setTrigger("Settings");
    frames(30);
    // The curtain was registered with 0.5 s, or 30 frames: it is still open after 20 and closed by
    // itself after 32. The further 15 frames let it shrink.
    anim->setTrigger("Transition");
    frames(20);
    EXPECT_EQ(anim->currentState(), "Transition");
    EXPECT_EQ(settings.localScale.x, 0.f);
    EXPECT_FLOAT_EQ(curtain.localScale.x, 1.f);
    frames(12);
    EXPECT_EQ(anim->currentState(), "Idle");
    frames(15);
    EXPECT_EQ(curtain.localScale.x, 0.f);
}

TEST_F(PresetsTest, PopupPanelMayNotCarryItsOwnAnimator) {
    PopupAnimatorBuilder builder(root.addChild("host"));
    EXPECT_THROW(builder.popup("Pause", root), std::invalid_argument);
}

TEST_F(PresetsTest, LevelButtonFollowsItsStateAndRefreshRestartsTheLook) {
    Object& button = root.addChild("Level0");
    float tint = -1;
    StateButtonSettings settings = AnimatorPresets::levelButtonSettings();
    FloatProperty tintProperty{[&] { return tint; }, [&](float v) { tint = v; }};
    // Added before stateButton gets the settings. Value 2, the locked look, tints to 0.5 and the
    // others to 1.
    for (StateLook& look : settings.looks) look.extras.push_back({tintProperty, look.value == 2 ? 0.5f : 1.f});
    Animator& anim = AnimatorPresets::stateButton(button, settings);
    EXPECT_EQ(anim.currentState(), "Hidden");
    EXPECT_EQ(button.localScale.x, 0.f);
    EXPECT_EQ(anim.getInteger("State"), -1);
    scene.activate();
    frames(3);
    EXPECT_EQ(anim.currentState(), "Hidden");

    const int hash = Animator::stringToHash("State");
    struct Case {
        int value;
        const char* state;
        float scale;
        float tint;
    };
    for (Case c :
         {Case{1, "Next", 1, 1}, Case{2, "Locked", 1, 0.5f}, Case{0, "Completed", 1, 1}, Case{-1, "Hidden", 0, 1}}) {
        anim.setInteger(hash, c.value);
        frames(20);
        EXPECT_EQ(anim.currentState(), c.state);
        EXPECT_FLOAT_EQ(button.localScale.x, c.scale) << c.state;
        EXPECT_FLOAT_EQ(tint, c.tint) << c.state;
    }

    // Refresh with the value unchanged restarts the look: the button pops again.
    anim.setInteger(hash, 0);
    frames(20);
    int entries = 0;
    // Registered once the look has settled, so it counts just the re-entry that Refresh causes.
    anim.onStateEntered([&](const std::string&) { ++entries; });
    anim.setTrigger("Refresh");
    EXPECT_GT(peakOver(button, 20), 1.05f);
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(anim.currentState(), "Completed");

    // Refresh together with -1 (the map's RefreshPage) is one transition, to Hidden.
    anim.setTrigger("Refresh");
    // Both are set before the frame runs, so the move to Hidden has to win and use up Refresh;
    // left pending it could restart a look later.
    anim.setInteger("State", -1);
    frames(1);
    EXPECT_EQ(anim.currentState(), "Hidden");
    EXPECT_FALSE(anim.isTriggerSet("Refresh"));
}

}  // namespace
}  // namespace qv
