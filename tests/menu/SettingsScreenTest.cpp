/*
 * Drives the settings popup by button presses on a real map scene and checks that a press shows at
 * once in the settings in memory, in the JSON file on disk and in the popup's own widgets. Each
 * test goes from the map to a chosen page first; the popup and the file are then looked up afresh
 * on each use, so a check sees the state after the latest press. A second run of the app is
 * imitated by taking the fixture down and setting it up again on the same data.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/scene/SettingsControls.h"
#include "menu/MapFixture.h"
#include "platform/ui/Toggle.h"
#include "popups/PopupControls.h"
#include "state/PlayerSettings.h"

namespace qv::test {

namespace {

class SettingsScreenTest : public MapFixture {
protected:
    // Must stay void, because ASSERT_TRUE leaves the function it stands in with a plain return.
    void openSettings(int page) {
        openMap(3, 0);
        settle();
        press("TriggerSettings");
        frames(30);
        ASSERT_TRUE(gm().pCS->isPopupOpen);
        press("ShowSettingsPage" + std::to_string(page));
    }
    SettingsControls& controls() { return *scene().find("SettingsPopup")->get<SettingsControls>(); }
    nlohmann::json file() { return nlohmann::json::parse(readFile(dataPath(PlayerSettings::kFileName))); }
};

}  // namespace

TEST_F(SettingsScreenTest, EachRowChangesItsSettingAndTheFileAtOnce) {
    openSettings(1);
    struct Case {
        std::string control;
        const char* key;
    };
    const Case cases[] = {{"ToggleKeyboardPlay", "keyboardPlay"}, {"ToggleSteadyLabels", "steadyLabels"},
                          {"ToggleCalmBoard", "calmBoard"},       {"ToggleReducedMotion", "reducedMotion"},
                          {"ToggleHighContrast", "highContrast"}, {"ToggleWordsLeft", "wordsLeft"},
                          {"ToggleStarMeter", "starMeter"},       {"ToggleLevelPreview", "levelPreview"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Read before the press, so the test holds for either default: a row that starts true has
        // to end false.
        const bool before = PlayerSettings::current().toJson()[c.key];
        press(c.control);
        EXPECT_EQ(PlayerSettings::current().toJson()[c.key], !before);
        EXPECT_EQ(file()[c.key], !before);
        // The switch shows what the setting now is.
        const Toggle* sw = scene().find("SettingsPopup")->find(c.control)->getInChildren<Toggle>();
        ASSERT_NE(sw, nullptr);
        EXPECT_EQ(sw->isOn(), !before);
    }
    // The eight toggles have left the text size at 100, which is where the cycle below starts:
    // 125, 150, then round to 100.
    EXPECT_EQ(file()["textSize"], 100);

    for (int expected : {125, 150, 100}) {
        press("CycleTextSize");
        EXPECT_EQ(PlayerSettings::current().textSize, expected);
        EXPECT_EQ(file()["textSize"], expected);
        EXPECT_EQ(controls().textSizeValue->text, std::to_string(expected) + " %");
    }
}

TEST_F(SettingsScreenTest, ANewRunShowsTheSavedSettingsAndTheTabsSwapThePages) {
    openSettings(1);
    press("ToggleSteadyLabels");
    press("CycleTextSize");
    // A new run of the app on the same data dir.
    TearDown();
    // The body ends with a fixture that is set up, as gtest calls TearDown once more after it.
    SetUp();
    EXPECT_TRUE(PlayerSettings::current().steadyLabels);
    openSettings(1);
    EXPECT_TRUE(PlayerSettings::current().steadyLabels);
    EXPECT_TRUE(controls().toggles[SettingsControls::SteadyLabels]->isOn());
    EXPECT_FALSE(controls().toggles[SettingsControls::CalmBoard]->isOn());
    EXPECT_EQ(controls().textSizeValue->text, "125 %");

    EXPECT_FALSE(controls().pages[0]->activeInHierarchy());
    EXPECT_TRUE(controls().pages[1]->activeInHierarchy());
    press("ShowSettingsPage0");
    EXPECT_TRUE(controls().pages[0]->activeInHierarchy());
    EXPECT_FALSE(controls().pages[1]->activeInHierarchy());
    EXPECT_TRUE(pressByName(scene(), "SetItemsGR").has_value());
}

}  // namespace qv::test
