#include <gtest/gtest.h>

#include "economy/LifeManager.h"
#include "menu/LanguageManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/DateTime.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Label.h"
#include "play/PlayFixture.h"
#include "popups/PopupControls.h"
#include "popups/VictoryPanel.h"

namespace qv {
namespace {

/// The level exits on the whole main scene: a level won (or started) for real, then the
/// victory panel's and the pause popup's buttons pressed through the input path.
class LevelExitsTest : public test::PlayFixture {
protected:
    PopupControls& pc() { return *bMS->gMMS->pCS; }
    GameManager_MainMenu& gm() { return *bMS->gMMS; }
    std::string text(TextId id) { return DataHolder::translationData->translations.at(static_cast<size_t>(id)); }

    /// `before` levels won, then level `before` won by taps; the victory popup is up.
    void win(int before) {
        wonLevels(before);
        useWords(before, {"cat", "dog"});
        start(before);
        settle(60);
        spell(0);
        spell(1);
        frames(60);
        ASSERT_TRUE(bMS->victoryUpdate);
        ASSERT_EQ(pc().currentPopup(), "Victory");
    }
    void press(const std::string& name) {
        const auto at = pressByName(scene(), name);
        ASSERT_TRUE(at.has_value()) << name;
        tapCanvas(*at);
    }
    bool levelStarting() { return bMS->isInvoking("DelayedStart"); }
};

// The interstitial comes between levels once a win is owed one and an odd number of levels
// (7 or more) is won; without an ad service none is ever ready, so the counter drops and the
// next level starts at once.
TEST_F(LevelExitsTest, TheInterstitialGateOpensAtOddWinsFromSeven) {
    for (const int wonAfter : {6, 7, 8, 9}) {
        SCOPED_TRACE(wonAfter);
        DataHolder::DataLight().hasRatedGame = true;
        DataHolder::forceAdCounter = 0;
        win(wonAfter - 1);
        ASSERT_EQ(DataHolder::forceAdCounter, 1);
        press("NextLevel");
        const bool gate = wonAfter % 2 == 1;
        EXPECT_EQ(DataHolder::forceAdCounter, gate ? 0 : 1);
        EXPECT_EQ(DataHolder::levelSelected, wonAfter);
        EXPECT_TRUE(levelStarting());
        EXPECT_FALSE(gm().inMM);
        frames(100);
        EXPECT_TRUE(bMS->isPlaying);
        bMS->QuitGame();
        frames(60);
    }
}

TEST_F(LevelExitsTest, FromTheRatingLevelNextOffersTheRatingOnTheMapInstead) {
    win(4);  // the fifth win
    press("NextLevel");
    EXPECT_TRUE(gm().inMM);
    EXPECT_FALSE(levelStarting());
    EXPECT_EQ(DataHolder::levelSelected, 4);
    EXPECT_FALSE(bMS->victoryUpdate);
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "Generic");
    EXPECT_EQ(pc().genericBodyTMP->text, text(TextId::RateQuestion));
    EXPECT_TRUE(DataHolder::DataLight().hasRatedGame);

    // Answered "not now": never offered again.
    press("ActionGenericNO");
    frames(60);
    EXPECT_FALSE(pc().isPopupOpen);
    gm().CustomStart();
    frames(60);
    EXPECT_FALSE(pc().isPopupOpen);
}

TEST_F(LevelExitsTest, ReplayNeverOffersTheRatingAndStartsTheSameLevel) {
    win(4);
    press("ReplayLevel");
    EXPECT_EQ(DataHolder::levelSelected, 4);
    EXPECT_TRUE(levelStarting());
    EXPECT_FALSE(DataHolder::DataLight().hasRatedGame);
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "Idle");
}

TEST_F(LevelExitsTest, WithoutLivesNextAndReplayLandOnTheMapWithTheGetLivesPopup) {
    for (const char* button : {"NextLevel", "ReplayLevel"}) {
        SCOPED_TRACE(button);
        DataHolder::DataLight().lives = 20;
        DataHolder::DataLight().hasRatedGame = false;
        win(4);
        DataHolder::DataLight().lives = 0;  // the rating rule needs a life left, so it stands aside
        press(button);
        EXPECT_FALSE(levelStarting());
        EXPECT_TRUE(DataHolder::force_ignore_actions);  // until the map's page has come in
        frames(60);
        EXPECT_TRUE(gm().inMM);
        EXPECT_FALSE(DataHolder::force_ignore_actions);
        EXPECT_EQ(pc().currentPopup(), "GetLives");
        EXPECT_TRUE(DataHolder::updateLifeTimer);
        pc().TrigClose();
        frames(30);
    }
}

// Word data the level cannot be made from (a short page, an empty word, a word far too long)
// brings the map back with a message, from next and from replay alike.
TEST_F(LevelExitsTest, ALevelThatCannotStartFromTheVictoryPanelLandsOnTheMapWithAMessage) {
    using Break = void (*)(G_Data&, size_t subject);
    const std::vector<std::pair<const char*, Break>> damage = {
        {"short page", [](G_Data& page, size_t subject) { page.data.resize(subject); }},
        {"empty word",
         [](G_Data& page, size_t subject) {
             page.data[subject].words = {"cat", ""};
         }},
        {"500 letters", [](G_Data& page, size_t subject) { page.data[subject].words = {std::string(500, 'a')}; }},
    };
    for (const bool replay : {false, true}) {
        for (const auto& [what, breakPage] : damage) {
            SCOPED_TRACE(std::string(what) + (replay ? ", replay" : ", next"));
            win(1);
            breakPage(*DataHolder::gameData, replay ? 1 : 2);
            press(replay ? "ReplayLevel" : "NextLevel");
            frames(60);
            EXPECT_FALSE(levelStarting());
            EXPECT_TRUE(gm().inMM);
            EXPECT_EQ(pc().currentPopup(), "Generic");
            EXPECT_EQ(pc().genericHeaderTMP->text, text(TextId::LevelUnavailable));
            press("TrigClose");
            frames(60);
            EXPECT_FALSE(DataHolder::force_ignore_actions);
            DataHolder::gameData.reset();
        }
    }
}

TEST_F(LevelExitsTest, PressingNextTwiceStartsOneLevel) {
    DataHolder::DataLight().hasRatedGame = true;
    win(2);
    const auto at = *pressByName(scene(), "NextLevel");
    input.pointerPressed(at);
    input.pointerReleased(at);
    frames(1);
    bMS->NextLevel();  // a second press during the transition
    frames(1);
    EXPECT_EQ(DataHolder::levelSelected, 3);
}

TEST_F(LevelExitsTest, AfterTheLastLevelNextShowsTheClosingMessageInTheCurrentLanguage) {
    for (const auto language : {LanguageManager::Language::EN, LanguageManager::Language::GR}) {
        const bool greek = language == LanguageManager::Language::GR;
        SCOPED_TRACE(greek ? "GR" : "EN");
        DataHolder::DataLight().hasRatedGame = true;
        gm().langMS->SetItems(greek ? "GR" : "EN");
        win(999);
        press("NextLevel");
        EXPECT_EQ(DataHolder::levelSelected, 999);
        EXPECT_FALSE(levelStarting());
        EXPECT_TRUE(gm().inMM);
        frames(40);
        EXPECT_EQ(pc().currentPopup(), "Generic");
        EXPECT_EQ(pc().genericHeaderTMP->text,
                  text(greek ? TextId::Congratulations : TextId::EndOfLevelsHeaderEnglish));
        EXPECT_EQ(pc().genericBodyTMP->text, text(greek ? TextId::EndOfLevelsBodyGreek : TextId::AllLevelsDone));
        const bool button = pc().genericButtonAnim->object().localScale.x > 0.5f;
        EXPECT_EQ(button, greek);
        if (greek) {
            EXPECT_EQ(pc().genericButtonAnim->object().getInChildren<Label>()->text, text(TextId::MoreGames));
            press("ActionGeneric");
            EXPECT_EQ(urls.opened, std::vector<std::string>{pc().store.webLink(pc().store.developerPageLink())});
        }
        pc().TrigClose();
        frames(40);
    }
}

TEST_F(LevelExitsTest, TheMapButtonEndsTheCountUpAndReturnsToTheMap) {
    DataHolder::DataLight().hasRatedGame = true;
    win(0);
    press("MainMenu");
    EXPECT_TRUE(gm().inMM);
    EXPECT_FALSE(bMS->victoryUpdate);
    EXPECT_EQ(bMS->vPS->secondsTMP->text, formatMinutesSeconds(0, bMS->lastResult.seconds));
    EXPECT_EQ(bMS->vPS->coinsTMP->text, std::to_string(bMS->lastResult.coins));
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "Idle");
    EXPECT_EQ(DataHolder::DataLight().restoreLevel, 1);
}

// Quitting a started level costs a life, refilled ten minutes after the level started; a
// tutorial running at that moment is left behind cleanly, so the back key works on the map.
TEST_F(LevelExitsTest, QuitFromPauseCostsALifeAndLeavesNoTutorialRunning) {
    useWords(3, {"cat", "dog"});
    wonLevels(3);
    start(3);  // 20 lives: the start stamps now
    const std::string started = DataHolder::DataLight().livesTimeStamp;
    DataHolder::tutorial_action = true;
    DataHolder::tutorial_ability_action = true;
    frames(60 * 60);
    press("PauseGame");
    frames(30);
    ASSERT_EQ(pc().currentPopup(), "Pause");
    EXPECT_TRUE(DataHolder::gamePaused);
    press("QuitGame");
    EXPECT_FALSE(DataHolder::gamePaused);
    EXPECT_FALSE(DataHolder::tutorial_action);
    EXPECT_FALSE(DataHolder::tutorial_ability_action);
    EXPECT_EQ(DataHolder::DataLight().lives, 19);
    EXPECT_EQ(DataHolder::DataLight().livesTimeStamp, started);
    EXPECT_EQ(gm().lMS->topLivesTotalTMP->text, "19");
    // Ten minutes from the level's start.
    const long long played = DataHolder::now().toSeconds() - DateTime::parse(started)->toSeconds();
    EXPECT_EQ(gm().lMS->topLivesTimerTMP->text, LifeManager::CountdownText(static_cast<int>(600 - played)));
    frames(60);
    EXPECT_TRUE(gm().inMM);
    // The map comes back under the loss popup: the life lost, the lives left, the countdown.
    ASSERT_EQ(pc().currentPopup(), "Loss");
    Object& loss = *scene().find("LossPopup");
    auto labelOf = [&](const char* path) { return loss.find("Card")->find(path)->getInChildren<Label>()->text; };
    EXPECT_EQ(labelOf("Heart"), "19");
    EXPECT_EQ(labelOf("Line"), text(TextId::LifeLost));
    const std::string shown = loss.find("Card")->find("Countdown")->find("Timer")->get<Label>()->text;
    EXPECT_EQ(shown, LifeManager::CountdownText(static_cast<int>(600 - played) - 1));
    frames(60 * 5);  // it runs while the popup is up
    const long long now = DataHolder::now().toSeconds() - DateTime::parse(started)->toSeconds();
    EXPECT_EQ(loss.find("Card")->find("Countdown")->find("Timer")->get<Label>()->text,
              LifeManager::CountdownText(static_cast<int>(600 - now)));
    EXPECT_NE(loss.find("Card")->find("Countdown")->find("Timer")->get<Label>()->text, shown);
    press("TrigClose");  // the map button
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "Idle");

    input.backPressed();
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "Quit");
    press("TrigClose");

    frames(60 * 541);  // the life comes back on the wall clock
    EXPECT_EQ(DataHolder::DataLight().lives, 20);
}

// A quit from the rating level on shows its loss popup, not the rating; the rating waits for
// the next return to the map. The loss popup leads on to more lives.
TEST_F(LevelExitsTest, AQuitShowsTheLossPopupBeforeAnyRatingAndLeadsToMoreLives) {
    useWords(5, {"cat", "dog"});
    wonLevels(5);
    start(5);
    press("PauseGame");
    frames(30);
    press("QuitGame");
    frames(60);
    EXPECT_EQ(pc().currentPopup(), "Loss");
    EXPECT_FALSE(DataHolder::DataLight().hasRatedGame);
    press("TriggerGetLives");
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "GetLives");
    pc().TrigClose();
    frames(30);

    // A quit that costs nothing (no level running) shows nothing.
    bMS->QuitGame();
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "Idle");
    EXPECT_EQ(DataHolder::DataLight().lives, 19);

    win(5);
    press("MainMenu");
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "Generic");
    EXPECT_EQ(pc().genericBodyTMP->text, text(TextId::RateQuestion));
}

TEST_F(LevelExitsTest, PauseDoesNothingWhileNoLevelRunsAndResumeClearsThePause) {
    bMS->PauseGame();
    EXPECT_FALSE(DataHolder::gamePaused);
    EXPECT_FALSE(pc().isPopupOpen);

    useWords(3, {"cat", "dog"});
    start(3);
    press("PauseGame");
    frames(30);
    EXPECT_TRUE(DataHolder::gamePaused);
    press("TrigClose");  // resume
    EXPECT_FALSE(DataHolder::gamePaused);
    EXPECT_TRUE(bMS->isPlaying);
    EXPECT_EQ(DataHolder::DataLight().lives, 20);
}

}  // namespace
}  // namespace qv
