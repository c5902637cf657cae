/*
 * Checks how lives refill from a saved time stamp, and how the counter, countdown, more-lives
 * button and popup follow. Tests set the lives and stamp in the shared light data, call
 * UpdateLives or run frames, then read the data and labels back. Stamps are written relative to
 * the game's own clock, so expectations hold whatever the current time is. Animated parts need
 * frames to pass before they can be checked.
 */
#include <gtest/gtest.h>

#include "economy/LifeManager.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Label.h"
#include "services/AdManager.h"
#include "state/DataHolder.h"
#include "support/PopupSceneFixture.h"

namespace qv {
namespace {

// Shortcuts over the popup scene for reaching the life manager, the light data it works on and the
// texts it shows.
class LifeManagerTest : public test::PopupSceneFixture {
protected:
    LifeManager& lm() { return *parts.lMS; }
    SeriaDataLight& light() { return DataHolder::DataLight(); }
    std::string ago(int seconds) { return DataHolder::now().addSeconds(-seconds).format(); }
    std::string countdown() { return lm().topLivesTimerTMP->text; }
    /// Frames as the main-menu driver runs them: the scene, then the lives' CustomUpdate.
    void run(float seconds) {
        // Adding a half rounds to the nearest frame at 60 a second: 1.05 s gives 63 frames even if
        // the float product falls just short.
        const int n = static_cast<int>(seconds * 60.f + 0.5f);
        for (int i = 0; i < n; ++i) {
            frames(1);
            lm().CustomUpdate();
        }
    }
    // Visibility is read from the animated scale, so the answer is right only after enough frames
    // for the animation to play.
    bool moreButtonShown() { return lm().topLivesMoreButton->object().localScale.x > 0.1f; }
};

TEST_F(LifeManagerTest, RefillFollowsTheStampInWholeLivesOfTenMinutes) {
    const struct {
        int lives;
        int stampAgo;
        int livesAfter;
        const char* countdown;  // "" where no countdown is shown
        int stampAgoAfter;      // where the stamp ends up
    } rows[] = {
        {18, 25 * 60, 20, "", 25 * 60},  // two lives; the stamp is not rewritten
        {15, 25 * 60, 17, "05:00", 300}, {19, 0, 19, "10:00", 0}, {19, 599, 19, "00:01", 599},
        {0, 600 * 25, 20, "", 600 * 25}, {3, 601, 4, "09:59", 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.lives);
        light().lives = r.lives;
        light().livesTimeStamp = ago(r.stampAgo);
        // Cleared so that an earlier row's countdown can't linger where none is expected.
        lm().topLivesTimerTMP->text = "";
        lm().UpdateLives();
        EXPECT_EQ(light().lives, r.livesAfter);
        EXPECT_EQ(countdown(), r.countdown);
        EXPECT_EQ(light().livesTimeStamp, ago(r.stampAgoAfter));
        EXPECT_EQ(lm().topLivesTotalTMP->text, std::to_string(r.livesAfter));
    }
}

TEST_F(LifeManagerTest, AnUnreadableOrFutureStampRestoresFullLivesFromNow) {
    // Empty, not a date, out of range, one trailing space, and well formed but in the future: all
    // five are handled alike.
    for (const std::string stamp :
         {"", "yesterday", "2024-13-40T99:00:00", "2024-03-05T18:07:45 ", "2031-01-01T00:00:00"}) {
        SCOPED_TRACE(stamp);
        light().lives = 5;
        light().livesTimeStamp = stamp;
        lm().UpdateLives();
        EXPECT_EQ(light().lives, 20);
        EXPECT_EQ(light().livesTimeStamp, DataHolder::now().format());
    }
    // Full lives leave the stamp alone, whatever it holds.
    light().livesTimeStamp = "garbage";
    lm().UpdateLives();
    EXPECT_EQ(light().livesTimeStamp, "garbage");
}

TEST_F(LifeManagerTest, TheMoreLivesButtonComesInAtZeroAndLeavesWithTheFirstLife) {
    light().lives = 0;
    light().livesTimeStamp = ago(10);
    lm().UpdateLives();
    EXPECT_EQ(lm().topLivesTotalTMP->text, "0");
    frames(30);
    EXPECT_TRUE(moreButtonShown());
    lm().UpdateLives();  // shown already: no second "Entry" left pending
    EXPECT_FALSE(lm().topLivesMoreButton->isTriggerSet("Entry"));

    // Exactly 600 s already earns the life; the limit is inclusive.
    light().livesTimeStamp = ago(600);
    lm().UpdateLives();
    EXPECT_EQ(light().lives, 1);
    frames(30);
    EXPECT_FALSE(moreButtonShown());
}

TEST_F(LifeManagerTest, TheCountdownTicksWhileTheGetLivesPopupIsOpenAndStopsWhenItCloses) {
    light().lives = 19;
    light().livesTimeStamp = ago(0);
    lm().UpdateLives();
    pc().TriggerGetLives();
    EXPECT_EQ(countdown(), "10:00");
    // Stopping 0.05 s past the full second keeps the check away from the moment the label changes.
    run(1.05f);
    EXPECT_EQ(countdown(), "09:59");
    run(2);
    EXPECT_EQ(countdown(), "09:57");

    pc().TrigClose();
    run(5);
    EXPECT_EQ(countdown(), "09:57");  // not refreshed while closed
    EXPECT_EQ(light().lives, 19);
    // About 8 s have run so far, so this reaches 598 s, just short of the life; the next 3 s cross
    // 600.
    run(590);
    EXPECT_EQ(light().lives, 19);
    run(3);
    EXPECT_EQ(light().lives, 20);  // the life still comes when the countdown runs out
}

TEST_F(LifeManagerTest, CountdownLabelIsMinutesWithinTheHourAndSeconds) {
    EXPECT_EQ(LifeManager::CountdownText(600), "10:00");
    EXPECT_EQ(LifeManager::CountdownText(500), "08:20");
    EXPECT_EQ(LifeManager::CountdownText(1), "00:01");
    // 3661 s is 61 minutes and 1 second; the full hour is dropped, leaving 01:01.
    EXPECT_EQ(LifeManager::CountdownText(3600 + 61), "01:01");
}

TEST_F(LifeManagerTest, TheAdRewardFillsTheLivesSavesAndClosesThePopup) {
    light().lives = 0;
    light().livesTimeStamp = ago(30);
    const std::string stamp = light().livesTimeStamp;
    lm().UpdateLives();
    pc().TriggerGetLives();
    frames(30);
    // The reward is called directly, without a video. Unlike a timed refill, it leaves the stamp
    // as it was, and the save file must hold the new count at once.
    lm().RewardLives();
    EXPECT_EQ(light().lives, 20);
    EXPECT_EQ(light().livesTimeStamp, stamp);
    EXPECT_NE(test::readFile(DataHolder::lightFilePath()).find("\"lives\":20"), std::string::npos);
    EXPECT_FALSE(pc().isPopupOpen);
    EXPECT_EQ(lm().topLivesTotalTMP->text, "20");
}

// No video is ready: the player is told so, nothing is paid, and closing the message brings the
// lives popup back.
TEST_F(LifeManagerTest, AskingForTheAdWithNoVideoReadySaysSoAndLeadsBackToTheLives) {
    light().lives = 0;
    pc().TriggerGetLives();
    frames(30);
    // The result is dropped on purpose: this empties the record of sounds, so the later call lists
    // just those since the press.
    played();
    press("AdForLives");
    frames(30);
    EXPECT_EQ(played(), (std::vector<std::string>{"0@1", "0@1"}));  // the click, the message
    EXPECT_EQ(pc().currentPopup(), "Generic");
    // Holds the trigger that closing the message will fire, which is how the lives popup returns.
    // The empty delegate checked next means no reward is left waiting for a later video.
    EXPECT_EQ(DataHolder::onFailTarget, "TriggerGetLives");
    EXPECT_TRUE(DataHolder::adMS->myDelegate.empty());
    pc().TrigClose();
    frames(40);
    EXPECT_EQ(pc().currentPopup(), "GetLives");
    EXPECT_EQ(light().lives, 0);
}

}  // namespace
}  // namespace qv
