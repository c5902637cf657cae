#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"
#include "play/PlayFixture.h"
#include "popups/LevelPreview.h"
#include "popups/PopupControls.h"
#include "state/PlayerSettings.h"

namespace qv {
namespace {

/// The preview on the whole main scene, opened from the map's level buttons.
class LevelPreviewTest : public test::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        PlayerSettings::current() = PlayerSettings{};
        PlayerSettings::current().levelPreview = true;
        preview = scene().find("PlayPopup")->get<LevelPreview>();
        ASSERT_NE(preview, nullptr);
        frames(120);  // the map's page has come in
    }
    void TearDown() override {
        PlayerSettings::current() = PlayerSettings{};
        PlayFixture::TearDown();
    }
    PopupControls& pc() { return *bMS->gMMS->pCS; }
    void press(const std::string& name) {
        const auto at = pressByName(scene(), name);
        ASSERT_TRUE(at.has_value()) << name;
        tapCanvas(*at);
    }
    /// Level `level` (0-based, on the first page) pressed on the map; its preview comes up.
    void openPreview(int level) {
        press("Level" + std::to_string(level));
        frames(30);
        ASSERT_EQ(pc().currentPopup(), "Play");
        ASSERT_TRUE(preview->waiting());
    }

    LevelPreview* preview = nullptr;
};

TEST_F(LevelPreviewTest, ShowsTheSubjectTheBestStarsAndTheHelpsAtHand) {
    wonLevels(12, 2);
    DataHolder::DataLight().abilityA = 4;
    DataHolder::DataLight().abilityB = 0;
    useWords(0, {"cat", "dog"});
    bMS->gMMS->CustomStart();
    frames(120);
    openPreview(5);
    EXPECT_EQ(preview->titleTMP->text, "Level 6");
    EXPECT_EQ(preview->subjectTMP->text, "Test");
    EXPECT_TRUE(preview->starsRow->activeSelf());
    EXPECT_FALSE(preview->notWonYet->activeSelf());
    int gold = 0;
    for (Label* star : preview->starTMP) gold += star->color.b < 0.5f ? 1 : 0;
    EXPECT_EQ(gold, 2);
    // A and B are unlocked (1 and 10 wins), C not yet (20).
    EXPECT_EQ(preview->helpCharges[0]->text, "4");
    EXPECT_EQ(preview->helpCharges[1]->text, "0");
    EXPECT_FALSE(preview->helpLocked[0]->activeSelf());
    EXPECT_FALSE(preview->helpLocked[1]->activeSelf());
    EXPECT_TRUE(preview->helpLocked[2]->activeSelf());
    EXPECT_LT(preview->helpGroup[2]->alpha, 1.f);
    EXPECT_FALSE(bMS->isInvoking("DelayedStart"));  // nothing has started yet
    pc().TrigClose();
    frames(30);

    openPreview(12);  // the next level: never won
    EXPECT_FALSE(preview->starsRow->activeSelf());
    EXPECT_TRUE(preview->notWonYet->activeSelf());
}

// Every way on starts the level at once; the timer starts it by itself.
TEST_F(LevelPreviewTest, ATapThePlayButtonEnterOrTheTimerStartsTheLevel) {
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"play button", [&] { press("StartLevel"); }},
        {"tap on the card", [&] { press("BestCaption"); }},
        {"enter",
         [&] {
             input.keyPressed(Key::Return);
             frames(1);
         }},
        {"timer", [&] { frames(static_cast<int>(LevelPreview::kAutoStartSeconds * 60) + 2); }},
    };
    for (const auto& [what, go] : ways) {
        SCOPED_TRACE(what);
        useWords(0, {"cat", "dog"});
        openPreview(0);
        const float before = preview->elapsed();
        go();
        EXPECT_FALSE(preview->waiting());
        if (std::string(what) != "timer") {
            EXPECT_LT(preview->elapsed() - before, 0.1f);
        }
        frames(150);
        EXPECT_TRUE(bMS->isPlaying);
        EXPECT_EQ(DataHolder::levelSelected, 0);
        EXPECT_EQ(pc().currentPopup(), "Idle");
        bMS->MainMenu();
        frames(120);
    }
}

// The close button and the back key leave the level unstarted, and nothing is spent.
TEST_F(LevelPreviewTest, ClosingThePreviewStaysOnTheMap) {
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "back key" : "close button");
        useWords(0, {"cat", "dog"});
        openPreview(0);
        if (back) {
            input.backPressed();
            frames(1);
        } else {
            press("TrigClose");
        }
        frames(60 * 5);
        EXPECT_FALSE(preview->waiting());
        EXPECT_FALSE(bMS->isPlaying);
        EXPECT_FALSE(bMS->isInvoking("DelayedStart"));
        EXPECT_TRUE(bMS->gMMS->inMM);
        EXPECT_EQ(DataHolder::DataLight().lives, 20);
        EXPECT_EQ(pc().currentPopup(), "Idle");
    }
}

// From the victory panel, next previews the following level: going on starts it, closing the
// preview (here with the back key) goes to the map.
TEST_F(LevelPreviewTest, NextFromTheVictoryPanelPreviewsTheFollowingLevel) {
    DataHolder::DataLight().hasRatedGame = true;
    for (const bool goOn : {true, false}) {
        SCOPED_TRACE(goOn ? "go on" : "close");
        wonLevels(2);
        useWords(2, {"cat", "dog"});
        start(2);
        settle(60);
        spell(0);
        spell(1);
        frames(60);
        ASSERT_TRUE(bMS->victoryUpdate);
        press("NextLevel");
        frames(30);
        ASSERT_EQ(pc().currentPopup(), "Play");
        EXPECT_EQ(preview->titleTMP->text, "Level 4");
        EXPECT_FALSE(bMS->isInvoking("DelayedStart"));
        if (goOn) {
            press("StartLevel");
            frames(150);
            EXPECT_TRUE(bMS->isPlaying);
            EXPECT_EQ(DataHolder::levelSelected, 3);
            EXPECT_EQ(pc().currentPopup(), "Idle");
            bMS->MainMenu();
        } else {
            input.backPressed();
            frames(60);
            EXPECT_FALSE(bMS->isPlaying);
            EXPECT_FALSE(bMS->isInvoking("DelayedStart"));
            EXPECT_TRUE(bMS->gMMS->inMM);
            EXPECT_FALSE(bMS->victoryUpdate);
            EXPECT_EQ(pc().currentPopup(), "Idle");
        }
        frames(120);
    }
}

// Played by keyboard: the focus ring comes up on the play button, and Enter on the close button
// closes the preview rather than starting the level under it.
TEST_F(LevelPreviewTest, EnterPressesTheRingedControlNotAlwaysTheStart) {
    useWords(0, {"cat", "dog"});
    openPreview(0);
    EventSystem* events = EventSystem::find(scene());
    ASSERT_NE(events, nullptr);
    input.keyPressed(Key::Tab);
    frames(1);
    ASSERT_NE(events->shownKeyFocus(), nullptr);
    EXPECT_EQ(events->shownKeyFocus()->object().name, "StartLevel");
    EXPECT_TRUE(preview->waiting());  // bringing the ring up presses nothing
    for (int i = 0; i < 6 && events->keyFocus()->object().name != "TrigClose"; ++i) {
        input.keyPressed(Key::Tab);
        frames(1);
    }
    ASSERT_EQ(events->keyFocus()->object().name, "TrigClose");
    ASSERT_TRUE(preview->waiting());
    input.keyPressed(Key::Return);
    frames(60 * 4);
    EXPECT_FALSE(preview->waiting());
    EXPECT_FALSE(bMS->isPlaying);
    EXPECT_FALSE(bMS->isInvoking("DelayedStart"));
    EXPECT_TRUE(bMS->gMMS->inMM);
}

// Off (the default), a level button starts the level straight away.
TEST_F(LevelPreviewTest, WithoutTheSettingTheLevelStartsAtOnce) {
    PlayerSettings::current().levelPreview = false;
    useWords(0, {"cat", "dog"});
    press("Level0");
    frames(5);
    EXPECT_NE(pc().currentPopup(), "Play");
    frames(120);
    EXPECT_TRUE(bMS->isPlaying);
}

}  // namespace
}  // namespace qv
