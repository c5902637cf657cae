#include <gtest/gtest.h>

#include "economy/LifeManager.h"
#include "menu/MapFixture.h"
#include "platform/ui/Label.h"
#include "popups/PopupControls.h"

namespace qv {
namespace {

/// The popups of the main scene's start-up and of the map, on the whole scene.
class StartUpPopupsTest : public test::MapFixture {
protected:
    PopupControls& pc() { return *gm().pCS; }
    std::string text(TextId id) { return DataHolder::translationData->translations.at(static_cast<size_t>(id)); }
    void press(const std::string& name) {
        const auto at = pressByName(scene(), name);
        ASSERT_TRUE(at.has_value()) << name;
        input.pointerPressed(*at);
        input.pointerReleased(*at);
        frames(1);
    }
};

TEST_F(StartUpPopupsTest, TheFirstStartAsksForPrivacyInTheChosenLanguageAndTheMapFollowsTheAnswer) {
    openMap(0, 0, 0, false);
    settle();
    EXPECT_EQ(pc().currentPopup(), "Generic");
    EXPECT_EQ(pc().genericHeaderTMP->text, text(TextId::PrivacyHeader));
    EXPECT_EQ(pc().langIntroTMP->text, text(TextId::PrivacyIntro));
    EXPECT_FALSE(pc().xGenericGO->activeSelf());
    EXPECT_EQ(played(0), 0u);  // the prompt opens silently

    // The back key does nothing while it is unanswered; the prompt switches language in place.
    input.backPressed();
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "Generic");
    press("SetItemsGR");
    EXPECT_EQ(pc().genericHeaderTMP->text, text(TextId::PrivacyHeader));
    EXPECT_EQ(pc().genericHeaderTMP->text, "Το απόρρητό σου");
    EXPECT_EQ(pc().langIntroTMP->text, text(TextId::PrivacyIntro));
    EXPECT_EQ(DataHolder::DataLight().languageIndex, 1);

    press("ActionAcceptOneShotPP");
    EXPECT_TRUE(DataHolder::DataLight().hasAcceptedOneShotPP);
    frames(40);
    EXPECT_EQ(pc().currentPopup(), "Idle");
    EXPECT_FALSE(pc().agreeAnim->object().parent()->activeSelf());

    // Now the back key on the map asks whether to leave the game; "no" stays.
    input.backPressed();
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "Quit");
    press("TrigClose");
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "Idle");
    EXPECT_FALSE(engine->quitRequested());
    // The answer is saved, so later starts ask no more.
    EXPECT_NE(test::readFile(dataPath("GameDataLight.json")).find("\"hasAcceptedOneShotPP\":true"), std::string::npos);
}

TEST_F(StartUpPopupsTest, SettingsOpenAsAPopupAndShowTheOptOutOnlyBeforeOptingOut) {
    openMap(3, 0);
    settle();
    press("TriggerSettings");
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "Settings");
    Object* optOut = scene().find("OptOutDataButton");
    ASSERT_NE(optOut, nullptr);
    EXPECT_TRUE(optOut->activeSelf());
    press("OptOutDataButton");
    EXPECT_FALSE(optOut->activeSelf());
    press("TrigClose");
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "Idle");
    press("TriggerSettings");
    frames(30);
    EXPECT_FALSE(optOut->activeSelf());
}

TEST_F(StartUpPopupsTest, AtZeroLivesALevelButtonAndTheMoreLivesButtonOpenTheGetLivesPopup) {
    DataHolder::DataLight().lives = 0;
    DataHolder::DataLight().livesTimeStamp = DataHolder::now().addSeconds(-100).format();
    openMap(3, 0);
    settle();
    EXPECT_EQ(gm().lMS->topLivesTotalTMP->text, "0");
    press("Level3");
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "GetLives");
    // The countdown to the life 600 s after the stamp runs on screen, a second at a time.
    auto seconds = [&] {
        const std::string t = gm().lMS->topLivesTimerTMP->text;
        return std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3, 2));
    };
    const int shown = seconds();
    const long long sinceStamp =
        DataHolder::now().toSeconds() - DateTime::parse(DataHolder::DataLight().livesTimeStamp)->toSeconds();
    EXPECT_EQ(shown, 600 - sinceStamp);
    frames(60);
    EXPECT_EQ(seconds(), shown - 1);
    press("TrigClose");
    frames(30);
    press("TriggerGetLives");
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "GetLives");
}

}  // namespace
}  // namespace qv
