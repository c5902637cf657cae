#include <gtest/gtest.h>

#include "menu/MapFixture.h"
#include "platform/ui/Selectable.h"
#include "play/BubbleManager.h"
#include "popups/PopupControls.h"
#include "state/PlayerSettings.h"

namespace qv::test {

namespace {

class KeyFocusTest : public MapFixture {
protected:
    EventSystem& events() { return *EventSystem::find(scene()); }
    std::string focusName() {
        const Selectable* s = events().shownKeyFocus();
        return s ? s->object().name : "";
    }
    void key(Key k, int after = 1) {
        input.keyPressed(k);
        frames(after);
    }
    std::vector<std::string> order() {
        std::vector<std::string> names;
        for (const Selectable* s : events().focusable()) names.push_back(s->object().name);
        return names;
    }
};

}  // namespace

TEST_F(KeyFocusTest, OnTheSettingsScreenTabGoesRoundItsControlsInReadingOrderAndEnterPresses) {
    openMap(3, 0);
    settle();
    press("TriggerSettings");
    frames(30);
    press("ShowSettingsPage1");
    frames(5);
    // Only the screen's own controls: the map under it cannot be pressed now.
    const std::vector<std::string> expected = {
        "TrigFeedback",       "TrigClose",       "ShowSettingsPage0",  "ShowSettingsPage1",   "ToggleKeyboardPlay",
        "ToggleSteadyLabels", "ToggleCalmBoard", "CycleTextSize",      "ToggleReducedMotion", "ToggleHighContrast",
        "ToggleWordsLeft",    "ToggleStarMeter", "ToggleLevelPreview", "ExportSave",          "ImportSave"};
    EXPECT_EQ(order(), expected);

    EXPECT_EQ(focusName(), "");  // no ring until a key asks for one
    key(Key::Tab);
    EXPECT_EQ(focusName(), expected.front());
    for (size_t i = 1; i < expected.size(); ++i) key(Key::Tab);
    EXPECT_EQ(focusName(), expected.back());
    key(Key::Tab);
    EXPECT_EQ(focusName(), expected.front());  // wraps
    key(Key::BackTab);
    EXPECT_EQ(focusName(), expected.back());  // and back

    // Arrows go to the nearest control their way; Enter and Space press.
    key(Key::Up);
    EXPECT_EQ(focusName(), "ToggleLevelPreview");
    key(Key::Up);
    key(Key::Up);
    key(Key::Up);
    key(Key::Up);
    EXPECT_EQ(focusName(), "ToggleReducedMotion");
    const bool before = PlayerSettings::current().reducedMotion;
    key(Key::Return);
    EXPECT_EQ(PlayerSettings::current().reducedMotion, !before);
    key(Key::Space);
    EXPECT_EQ(PlayerSettings::current().reducedMotion, before);

    // A pointer press hides the ring; Escape still closes the screen.
    press("ToggleCalmBoard");
    EXPECT_EQ(focusName(), "");
    input.backPressed();
    frames(40);
    EXPECT_FALSE(gm().pCS->isPopupOpen);
}

TEST_F(KeyFocusTest, OnTheMapTheNextLevelTakesTheFocusFirstAndInALevelTabIsTheBalls) {
    openMap(3, 0);
    settle();
    key(Key::Tab);
    EXPECT_EQ(focusName(), "Level3");
    // Enter starts it.
    key(Key::Return, 140);
    BubbleManager& field = *gm().bMS;
    ASSERT_TRUE(field.isPlaying);
    EXPECT_EQ(DataHolder::levelSelected, 3);
    // In play the ring is gone and Tab belongs to keyboard play; the arrows bring the ring back.
    EXPECT_EQ(focusName(), "");
    key(Key::Tab);
    EXPECT_EQ(focusName(), "");
    key(Key::Down);
    EXPECT_NE(focusName(), "");

    // The pause popup comes over the ring, which moves to its main button, Resume; Enter resumes.
    input.backPressed();
    frames(40);
    ASSERT_EQ(gm().pCS->currentPopup(), "Pause");
    EXPECT_EQ(focusName(), "TrigClose");
    key(Key::Return, 40);
    EXPECT_FALSE(gm().pCS->isPopupOpen);
    EXPECT_FALSE(DataHolder::gamePaused);
}

}  // namespace qv::test
