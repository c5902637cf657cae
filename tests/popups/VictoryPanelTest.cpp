#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorPresets.h"
#include "platform/render/Graphic.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "popups/VictoryMissionSource.h"
#include "popups/VictoryPanel.h"
#include "state/DataHolder.h"
#include "support/PopupSceneFixture.h"

namespace qv {
namespace {

/// Missions as the victory banner sees them: goals and earnings by mission.
class FakeMissions final : public VictoryMissionSource {
public:
    std::array<bool, 4> flags{};
    std::array<int, 4> goals{5, 20, 4, 1};
    std::array<int, 4> earnings{30, 40, 50, 60};
    int shares = 0;
    std::array<bool, 4>& CompletedThisWin() override { return flags; }
    bool AutoClaim() const override { return true; }
    void CountShare() override { ++shares; }
    int CurrentGoal(int m) const override { return goals[static_cast<size_t>(m)]; }
    int CurrentEarning(int m) const override { return earnings[static_cast<size_t>(m)]; }
};

class VictoryPanelTest : public test::PopupSceneFixture {
protected:
    VictoryPanel& vp() { return *parts.vPS; }
    /// A win as the play loop reports it, with the panel driven every frame as the play field does.
    void win(int stars, int seconds, int coins) {
        vp().Reset();
        vp().ActivatePanel(stars, seconds, coins);
    }
    void count(int n) {
        for (int i = 0; i < n; ++i) {
            frames(1);
            vp().CustomUpdate();
        }
    }
    std::string time() { return vp().secondsTMP->text; }
    std::string coins() { return vp().coinsTMP->text; }
    bool shown(Animator* a) { return a->object().localScale.x > 0.5f; }
};

TEST_F(VictoryPanelTest, TimeEndsInMinutesAndSecondsWithoutCappingTheMinutes) {
    const struct {
        int seconds;
        const char* shown;
    } rows[] = {{75, "01:15"}, {3600, "60:00"}, {9, "00:09"}};
    for (const auto& r : rows) {
        win(3, r.seconds, 0);
        count(90);
        EXPECT_EQ(time(), r.shown);
    }
}

TEST_F(VictoryPanelTest, TheHoldComesBeforeTheFirstCountUpOnlyAndTheCountEndsAtOneSecond) {
    DataHolder::levelSelected = 11;
    win(2, 40, 7);
    EXPECT_EQ(vp().levelTMP->text, "Level 12");
    EXPECT_EQ(DataHolder::numStarsEarned, 2);
    EXPECT_EQ(time(), "");
    count(13);  // 0.2 s of hold (13 frames: the 12th reaches 0.2 exactly, which still holds)
    EXPECT_EQ(time(), "");
    EXPECT_EQ(coins(), "");
    count(1);
    EXPECT_NE(time(), "");  // the default counters refresh the first counting frame at once

    std::vector<int> seen;
    for (int i = 0; i < 70; ++i) {
        count(1);
        if (!coins().empty()) seen.push_back(std::stoi(coins()));
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 7);
    EXPECT_EQ(time(), "00:40");

    // A second win in the same run counts at once.
    win(1, 60, 10);
    count(1);
    EXPECT_NE(time(), "");
    count(60);
    EXPECT_EQ(time(), "01:00");
    EXPECT_EQ(coins(), "10");
}

// Frame by frame, the coin label shows the share of the second gone by times the coins, rounded
// to the nearest whole coin: 24 coins over 60 frames are 0.4 coin a frame.
TEST_F(VictoryPanelTest, TheCoinsCountUpFrameByFrameToTheNearestWholeCoin) {
    win(3, 10, 24);
    count(13);  // the hold
    const char* expected[] = {"", "1", "1", "2", "2", "2", "3", "3", "4", "4", "4", "5"};
    for (size_t k = 0; k < std::size(expected); ++k) {
        count(1);
        EXPECT_EQ(coins(), expected[k]) << "counting frame " << k + 1;
    }
    count(58 - static_cast<int>(std::size(expected)));
    EXPECT_EQ(coins(), "23") << "frame 58: 23.2";
    count(1);
    EXPECT_EQ(coins(), "24") << "frame 59: 23.6";
    count(30);
    EXPECT_EQ(coins(), "24");
}

TEST_F(VictoryPanelTest, JumpingToTheEndShowsBothEndValuesAtOnce) {
    win(3, 75, 12);
    count(20);
    EXPECT_NE(time(), "01:15");
    vp().ShowAllTimeAndMoneyNOW();
    EXPECT_EQ(time(), "01:15");
    EXPECT_EQ(coins(), "12");
}

TEST_F(VictoryPanelTest, StarsAreTintedInForTheStarsEarnedAndOtherValuesChangeNothing) {
    auto tints = [&] {
        std::string s;
        for (Graphic* g : vp().starImages) s += g->tint.a > 0.5f ? '*' : '.';
        return s;
    };
    win(2, 10, 0);
    EXPECT_EQ(tints(), "**.");
    win(0, 10, 0);
    EXPECT_EQ(tints(), "...");
    win(3, 10, 0);
    EXPECT_EQ(tints(), "***");
    win(5, 10, 0);
    EXPECT_EQ(tints(), "***");
    win(-1, 10, 0);
    EXPECT_EQ(tints(), "***");
}

TEST_F(VictoryPanelTest, RewardButtonsComeAfterASecondTheAdOnlyWhenOneIsReady) {
    // A plain share button stands in for the one the scene places.
    Object& share = parts.popupCanvas->addChild("ShareNoReward");
    vp().shareButtonAnim = &AnimatorPresets::entryExit(share);
    for (bool ready : {false, true}) {
        SCOPED_TRACE(ready);
        DataHolder::rewardAdLoaded = ready;
        win(3, 10, 7);
        count(55);
        EXPECT_FALSE(shown(vp().adButtonAnim));
        EXPECT_FALSE(shown(vp().shareButtonAnim));
        count(30);
        EXPECT_EQ(shown(vp().adButtonAnim), ready);
        EXPECT_EQ(vp().adButtonAnim->object().get<Button>()->interactable, ready);
        EXPECT_TRUE(shown(vp().shareButtonAnim));
        vp().shareButtonAnim->setTrigger("Exit");
        count(30);
    }
}

// 7 coins: the ad adds 14 and counts on to 21; a rewarded share then adds 63 and counts to 84.
TEST_F(VictoryPanelTest, AdAndShareRewardsPayAndCountOnInNewStages) {
    DataHolder::rewardAdLoaded = true;
    DataHolder::DataLight().coins = 100;
    win(3, 10, 7);
    count(90);
    EXPECT_EQ(coins(), "7");
    EXPECT_TRUE(shown(vp().adButtonAnim));

    vp().EarnedReward();
    EXPECT_EQ(DataHolder::DataLight().coins, 114);
    EXPECT_NE(test::readFile(DataHolder::lightFilePath()).find("\"coins\":114"), std::string::npos);
    EXPECT_FALSE(vp().adButtonAnim->object().get<Button>()->interactable);
    count(30);
    const int midway = std::stoi(coins());
    EXPECT_GT(midway, 7);
    EXPECT_LT(midway, 21);
    count(40);
    EXPECT_EQ(coins(), "21");
    EXPECT_FALSE(shown(vp().adButtonAnim));

    vp().EarnedSocialReward();
    // 63 for the share, and 20 for the daily share mission it completes.
    EXPECT_EQ(DataHolder::DataLight().missionDCount, 1);
    EXPECT_EQ(DataHolder::DataLight().coins, 177 + 20);
    EXPECT_EQ(DataHolder::DataLight().fbTimeStamp, DataHolder::now().addSeconds(86400).format());
    count(70);
    EXPECT_EQ(coins(), "84");
}

TEST_F(VictoryPanelTest, CompletedMissionsAreShownInTurnAndCountOnByTheirEarnings) {
    FakeMissions missions;
    missions.flags = {true, false, true, false};
    vp().mMS = &missions;
    win(3, 10, 7);
    count(90);
    EXPECT_EQ(coins(), "7");
    EXPECT_FALSE(vp().isInvoking("RewardDisplayButton"));

    vp().DisplayMissionCompletedOrdered();
    EXPECT_EQ(vp().missionTMP->text, "Win 5 levels");
    EXPECT_EQ(vp().missionsCG->alpha, 1);
    EXPECT_FALSE(missions.flags[0]);
    EXPECT_EQ(vp().TargetTotal(), 37);
    count(50);
    EXPECT_EQ(coins(), "7");  // the count waits 0.9 s for the banner
    count(70);
    EXPECT_EQ(coins(), "37");

    vp().DisplayMissionCompletedOrdered();
    EXPECT_EQ(vp().missionTMP->text, "Get 3 stars on 4 levels");
    EXPECT_EQ(vp().TargetTotal(), 87);
    vp().DisplayMissionCompletedOrdered();
    EXPECT_EQ(vp().missionsCG->alpha, 0);
    EXPECT_EQ(vp().TargetTotal(), 87);
    count(120);
    EXPECT_EQ(coins(), "87");
}

TEST_F(VictoryPanelTest, TheVictoryPopupPopsTheEarnedStarsWithTheirSounds) {
    win(2, 10, 7);
    pc().TriggerVictory();
    for (int i = 0; i < 90; ++i) {
        frames(1);
        vp().CustomUpdate();
    }
    EXPECT_EQ(played(), (std::vector<std::string>{"5@0.6", "6@0.6"}));
    EXPECT_EQ(pc().currentPopup(), "Victory");
    EXPECT_NEAR(vp().starImages[2]->object().localScale.x, 1, 1e-3);
}

}  // namespace
}  // namespace qv
