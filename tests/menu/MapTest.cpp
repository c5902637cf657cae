#include <gtest/gtest.h>

#include "economy/WheelOfFortune.h"
#include "menu/MapFixture.h"
#include "platform/ui/AlphaGroup.h"
#include "play/BubbleManager.h"
#include "popups/PopupControls.h"

namespace qv {
namespace {

using test::MapFixture;

class MapTest : public MapFixture {};

TEST_F(MapTest, FirstStartShowsLevelOneNextAndTheRestLocked) {
    openMap(0, 0);
    // The input stays locked until the first page has been drawn.
    EXPECT_TRUE(DataHolder::force_ignore_actions);
    EXPECT_TRUE(gm().isTransitioningIn);
    settle();

    EXPECT_FALSE(DataHolder::force_ignore_actions);
    EXPECT_TRUE(gm().inMM);
    EXPECT_EQ(gm().themeID, 0);
    EXPECT_EQ(gm().pageID, 0);
    EXPECT_EQ(state(0), 1);
    EXPECT_EQ(label(0), "1");
    for (int b = 1; b < 20; ++b) {
        EXPECT_EQ(state(b), 2) << b;
        EXPECT_EQ(label(b), "") << b;
    }
    EXPECT_FALSE(shown(gm().arrowLeft));
    EXPECT_FALSE(shown(gm().arrowRight));
    EXPECT_EQ(gm().padLock->alpha, 0);
    // No prize wheel before the first win: the date rule is not even consulted.
    EXPECT_FALSE(DataHolder::openedWOFThisGame);
    EXPECT_EQ(gm().headersTMP[0]->get<Label>()->text, "Sunny Meadows 1/10");
    EXPECT_FALSE(gm().headersTMP[1]->activeSelf());
    EXPECT_EQ(bg().currentIndex, 0);
}

TEST_F(MapTest, RestoreLevel437OpensWorldThreePageTwo) {
    openMap(437, 437, 2);
    settle();
    EXPECT_EQ(gm().themeID, 2);
    EXPECT_EQ(gm().pageID, 1);
    for (int b = 0; b < 20; ++b) {
        const int level = 421 + b;  // shown 1-based
        EXPECT_EQ(state(b), level <= 437 ? 0 : (level == 438 ? 1 : 2)) << level;
        EXPECT_EQ(label(b), level <= 438 ? std::to_string(level) : "") << level;
    }
    // Completed buttons show their two stars of three.
    EXPECT_EQ(gm().levelStars[0]->alpha, 1);
    EXPECT_EQ(gm().levelStars[1]->alpha, 1);
    EXPECT_EQ(gm().levelStars[2]->alpha, 0);
    EXPECT_EQ(bg().currentIndex, 21);
    EXPECT_EQ(bg().worldIndex, 2);
    EXPECT_TRUE(shown(gm().arrowLeft));
    EXPECT_TRUE(shown(gm().arrowRight));
    EXPECT_TRUE(gm().headersTMP[2]->activeSelf());
    EXPECT_EQ(gm().headersTMP[2]->get<Label>()->text, "Whispering Woods 2/10");
}

TEST_F(MapTest, EndOfWorldOneNeedsEveryLevelCompleted) {
    struct Case {
        int completed;
        bool padlock;
        int themeAfter, pageAfter;
    };
    for (const Case c : {Case{199, true, 0, 9}, Case{200, false, 1, 0}}) {
        SCOPED_TRACE(c.completed);
        fresh();
        openMap(c.completed, 190);
        settle();
        ASSERT_EQ(gm().pageID, 9);
        EXPECT_EQ(gm().padLock->alpha, c.padlock ? 1 : 0);

        const size_t clicks = played(0);
        press("ChangePage+1");
        EXPECT_EQ(played(0), clicks + 1);  // the click sounds either way
        EXPECT_EQ(gm().themeID, c.themeAfter);
        EXPECT_EQ(gm().pageID, c.pageAfter);
        EXPECT_EQ(gm().isTransitioningOut, c.themeAfter == 1);
        settle();
        EXPECT_EQ(bg().currentIndex, c.themeAfter == 1 ? 10 : 9);
        if (c.themeAfter == 1) {
            EXPECT_EQ(label(0), "201");
            EXPECT_EQ(state(0), 1);
            EXPECT_EQ(gm().headersTMP[1]->get<Label>()->text, "Misty Mountains 1/10");
        }
    }
}

TEST_F(MapTest, NoTurnPastTheLastPage) {
    openMap(1000, 999);
    settle();
    ASSERT_EQ(gm().themeID, 4);
    ASSERT_EQ(gm().pageID, 9);
    EXPECT_EQ(gm().padLock->alpha, 1);  // always on the page of levels 981 to 1000
    EXPECT_EQ(label(19), "1000");

    const size_t clicks = played(0);
    gm().ChangePage(+1);
    // The end-of-levels message opens with its sound, and the arrow clicks.
    EXPECT_EQ(played(0), clicks + 2);
    EXPECT_TRUE(gm().pCS->isPopupOpen);
    EXPECT_EQ(gm().themeID, 4);
    EXPECT_EQ(gm().pageID, 9);
    EXPECT_FALSE(gm().isTransitioningOut);
    EXPECT_FALSE(gm().isTransitioningIn);
    EXPECT_EQ(bg().currentIndex, 49);

    // The very first page refuses a left turn the same way: a click, no turn.
    fresh();
    openMap(5, 0);
    settle();
    gm().ChangePage(-1);
    EXPECT_EQ(played(0), 1u);
    EXPECT_EQ(gm().pageID, 0);
    EXPECT_FALSE(gm().isTransitioningOut);
}

TEST_F(MapTest, TurnWhilePageIsDrawnIsIgnoredSilently) {
    openMap(100, 0);
    // The first draw is still running: no turn and no click.
    gm().ChangePage(+1);
    EXPECT_EQ(gm().pageID, 0);
    EXPECT_EQ(played(0), 0u);
    settle();

    gm().ChangePage(+1);
    EXPECT_EQ(gm().pageID, 1);
    EXPECT_EQ(played(0), 1u);
    frames(3);
    ASSERT_TRUE(gm().isTransitioningOut);
    gm().ChangePage(+1);
    EXPECT_EQ(gm().pageID, 1);
    EXPECT_EQ(played(0), 1u);
    // The new page starts drawing a quarter of a second after the old one starts clearing.
    frames(9);
    EXPECT_EQ(label(0), "1");
    EXPECT_EQ(state(0), -1);
    settle();
    EXPECT_EQ(label(0), "21");
    EXPECT_EQ(state(0), 0);
    EXPECT_EQ(label(19), "40");
}

TEST_F(MapTest, FontSizeFollowsFourDigitsOnForwardVisitsOnly) {
    openMap(1000, 999);
    settle();
    EXPECT_EQ(gm().levelTMP[19]->fontSize, 55);  // level 1000
    EXPECT_EQ(gm().levelTMP[18]->fontSize, 69);

    // A backward visit leaves the sizes as they were: "980" keeps the small font.
    gm().ChangePage(-1);
    settle();
    EXPECT_EQ(label(19), "980");
    EXPECT_EQ(gm().levelTMP[19]->fontSize, 55);

    // Next playable and locked labels keep whatever size they had on a forward visit too.
    fresh();
    openMap(3, 0);
    gm().levelTMP[3]->fontSize = 55;
    gm().levelTMP[4]->fontSize = 55;
    settle();
    EXPECT_EQ(gm().levelTMP[0]->fontSize, 69);
    EXPECT_EQ(state(3), 1);
    EXPECT_EQ(gm().levelTMP[3]->fontSize, 55);
    EXPECT_EQ(state(4), 2);
    EXPECT_EQ(gm().levelTMP[4]->fontSize, 55);
}

TEST_F(MapTest, RefreshPageHidesEveryButton) {
    openMap(10, 0);
    settle();
    gm().RefreshPage();
    for (int b = 0; b < 20; ++b) EXPECT_EQ(state(b), -1);
    frames(30);
    EXPECT_EQ(gm().levelMapButtons[0]->currentState(), "Hidden");
    EXPECT_LT(gm().levelMapButtons[0]->object().localScale.x, 0.01f);
}

TEST_F(MapTest, ALevelThatCannotBeBuiltBringsTheMapBack) {
    openMap(2, 0);
    settle();
    DataHolder::gameData.reset();
    resources->setRoot(dir.path() / "no-content");  // its word file cannot be read
    press("Level2");
    frames(16);
    EXPECT_TRUE(gm().inMM);
    settle();
    EXPECT_TRUE(shown(gm().menuAnim));
    EXPECT_FALSE(DataHolder::force_ignore_actions);  // the map takes taps again
}

TEST_F(MapTest, PlayStartsTheLevelAfterAQuarterSecondAndSwitchesTheMusic) {
    openMap(2, 0);
    // Pressed while the page is still being drawn: nothing.
    gm().Play(2);
    EXPECT_EQ(gm().menuAnim->isTriggerSet("Close"), false);
    settle();
    ASSERT_TRUE(gm().bMS);

    // A locked button with lives left does nothing.
    gm().Play(5);
    EXPECT_FALSE(DataHolder::force_ignore_actions);
    EXPECT_EQ(played(0), 0u);

    press("Level2");
    EXPECT_EQ(DataHolder::levelSelected, 2);
    EXPECT_TRUE(DataHolder::force_ignore_actions);
    EXPECT_EQ(played(0), 1u);
    EXPECT_TRUE(gm().isInvoking("DelayedPlay"));
    EXPECT_TRUE(gm().inMM);
    frames(16);  // 0.25 s: the play field has taken the level
    EXPECT_FALSE(gm().inMM);
    EXPECT_EQ(DataHolder::DataLight().restoreLevel, 2);
    EXPECT_FALSE(shown(gm().menuAnim));  // the map has closed

    // The map track fades out over a second, then the level track starts at the music volume.
    ASSERT_EQ(out.recent(1, PlayRecord::Kind::Play, "music").at(0).clip, "m0");
    frames(30);
    EXPECT_LT(out.findSource("music")->volume(), 0.6f);
    frames(40);
    EXPECT_EQ(out.recent(1, PlayRecord::Kind::Play, "music").at(0).clip, "m1");
    EXPECT_EQ(out.findSource("music")->volume(), 1);
}

TEST_F(MapTest, NoLivesMeansNoLevel) {
    DataHolder::DataLight().lives = 0;
    openMap(2, 0);
    settle();
    gm().Play(2);
    EXPECT_FALSE(DataHolder::force_ignore_actions);
    EXPECT_FALSE(gm().isInvoking("DelayedPlay"));
    // The get-lives popup opens instead, with its sound.
    EXPECT_EQ(played(0), 1u);
    frames(30);
    EXPECT_EQ(gm().pCS->currentPopup(), "GetLives");
}

TEST_F(MapTest, PrizeWheelOpensByItselfOncePerDayAfterTheFirstWin) {
    // The fixture's clock reads 2024-03-05.
    struct Case {
        int completed;
        std::string stamp;
        bool opens;
    };
    for (const Case& c :
         {Case{1, "2024-03-04T00:00:00", true}, Case{1, "2024-03-05T00:00:00", false},
          Case{1, "2024-03-05T09:30:00", false}, Case{0, "2024-03-01T00:00:00", false}, Case{4, "unreadable", true}}) {
        SCOPED_TRACE(c.stamp);
        fresh();
        wheelDue = true;
        DataHolder::DataLight().WOFTimeStamp = c.stamp;
        openMap(c.completed, 0);
        EXPECT_EQ(DataHolder::openedWOFThisGame, c.opens);
        frames(30);
        EXPECT_EQ(gm().pCS->currentPopup() == "WOF", c.opens);
        // No wheel at all before the first win.
        EXPECT_EQ(gm().wOFS->object().activeSelf(), c.completed > 0);
    }
}
TEST_F(MapTest, BackKeyOnTheMapClosesTheOpenPopupUnlessSomethingHoldsIt) {
    struct Case {
        const char* name;
        bool accepted;
        bool* lock;
        bool closes;
    };
    for (const Case& c : {Case{"free", true, nullptr, true}, Case{"privacy unanswered", false, nullptr, false},
                          Case{"input lock", true, &DataHolder::force_ignore_actions, false},
                          Case{"tutorial", true, &DataHolder::tutorial_action, false},
                          Case{"ability tutorial", true, &DataHolder::tutorial_ability_action, false}}) {
        SCOPED_TRACE(c.name);
        fresh();
        openMap(3, 0, 3, c.accepted);
        settle();
        press("TriggerSettings");
        ASSERT_TRUE(gm().pCS->isPopupOpen);
        if (c.lock) *c.lock = true;
        input.backPressed();
        frames(1);
        EXPECT_EQ(gm().pCS->isPopupOpen, !c.closes);
        EXPECT_EQ(played(1), c.closes ? 1u : 0u);  // the closing pop
    }
}

TEST_F(MapTest, BackKeyInALevelPausesItExceptDuringTheVictoryCountUp) {
    for (bool counting : {true, false}) {
        SCOPED_TRACE(counting);
        fresh();
        openMap(3, 0);
        settle();
        press("Level3");
        frames(16 + 100);  // the level starts, its balls drop in
        BubbleManager& field = *gm().bMS;
        ASSERT_TRUE(field.isPlaying);
        field.victoryUpdate = counting;
        input.backPressed();
        frames(1);
        // The level pauses (it goes on running underneath the pause popup) unless it is won.
        EXPECT_TRUE(field.isPlaying);
        EXPECT_EQ(DataHolder::gamePaused, !counting);
        frames(30);
        EXPECT_EQ(gm().pCS->currentPopup(), counting ? "Idle" : "Pause");
    }
}

}  // namespace
}  // namespace qv
