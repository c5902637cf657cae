#include <gtest/gtest.h>

#include <set>

#include "economy/MissionManager.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Label.h"
#include "popups/VictoryPanel.h"
#include "state/DataHolder.h"
#include "support/PopupSceneFixture.h"

namespace qv {
namespace {

class MissionManagerTest : public test::PopupSceneFixture {
protected:
    MissionManager& mm() { return *scene().find("MissionsPopup")->get<MissionManager>(); }
    SeriaDataLight& light() { return DataHolder::DataLight(); }
    void won(int levels) { DataHolder::DataHeavy().levelsAndStarsCompleted.assign(static_cast<size_t>(levels), 3); }
    /// Today's missions at these goal indices, nothing counted or paid.
    void today(int a, int b, int c) {
        light().missionsTimeStamp = DataHolder::now().date().format();
        light().missionAGoalIndex = a;
        light().missionBGoalIndex = b;
        light().missionCGoalIndex = c;
        light().missionACount = light().missionBCount = light().missionCCount = light().missionDCount = 0;
        light().missionAClaimed = light().missionBClaimed = light().missionCClaimed = light().missionDClaimed = false;
    }
    void win(int seconds, int stars) { mm().UpdateMissionVisuals(true, false, seconds, false, stars); }
    float alpha(const std::array<AlphaGroup*, 4>& groups, int k) { return groups[static_cast<size_t>(k)]->alpha; }
    std::string percent(int k) { return mm().percentText[static_cast<size_t>(k)]->text; }
    float barLeft(int k) {
        const Object* bar = mm().redRect[static_cast<size_t>(k)];
        return bar->localPosition.x - bar->size.x / 2;
    }
};

TEST_F(MissionManagerTest, WinsCountByTimeAndStars) {
    const struct {
        int seconds, stars;
        int a, b, c;
    } rows[] = {
        {20, 3, 1, 1, 1},  // B's goal of 20 s is met exactly
        {21, 3, 1, 0, 1},  // one second over
        {12, 2, 1, 1, 0},  // two stars: A and B, not C
        {0, 0, 1, 1, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.seconds);
        today(0, 0, 0);
        win(r.seconds, r.stars);
        EXPECT_EQ(light().missionACount, r.a);
        EXPECT_EQ(light().missionBCount, r.b);
        EXPECT_EQ(light().missionCCount, r.c);
    }
    // A and C stop at their goal, B goes on; a loss and a refresh count nothing.
    today(0, 0, 0);
    for (int i = 0; i < 7; ++i) win(5, 3);
    mm().UpdateMissionVisuals(false, true, 3, false, 3);
    EXPECT_EQ(light().missionACount, 5);
    EXPECT_EQ(light().missionBCount, 7);
    EXPECT_EQ(light().missionCCount, 4);
    EXPECT_EQ(light().missionDCount, 0);
}

TEST_F(MissionManagerTest, RowsShowTheGoalPercentageRewardAndABarFromItsLeftEdge) {
    today(4, 0, 2);  // A: 25 wins for 25 coins; C: 12 three-star wins for 45
    mm().UpdateMissionVisuals(false, false, 0, false, 0);
    const float left = barLeft(0);
    EXPECT_EQ(mm().subj[0]->text, "Win 25 levels");
    EXPECT_EQ(mm().subj[1]->text, "Win a level in 20 seconds or less");
    EXPECT_EQ(mm().subj[2]->text, "Get 3 stars on 12 levels");
    EXPECT_EQ(mm().coins[0]->text, "+25");
    EXPECT_EQ(mm().coins[3]->text, "+20");

    win(30, 3);
    // 1 of 12 is 8 %, with its bars; 1 of 25 is 4 %, too short for a bar (f = 0.04).
    EXPECT_EQ(percent(2), "8%");
    EXPECT_EQ(alpha(mm().redCG, 2), 1);
    EXPECT_EQ(alpha(mm().highlightCG, 2), 1);
    EXPECT_EQ(percent(0), "4%");
    EXPECT_EQ(alpha(mm().redCG, 0), 0);
    EXPECT_EQ(alpha(mm().highlightCG, 0), 0);
    // B before its win: 0 %, no bars and no completed look.
    EXPECT_EQ(percent(1), "0%");
    EXPECT_EQ(alpha(mm().redCG, 1), 0);
    EXPECT_EQ(alpha(mm().greenCG, 1), 0);

    // 2 of 5 wins: the bar geometry of 0.4, on screen growing from the track's left edge.
    today(0, 0, 0);
    win(30, 1);
    win(30, 1);
    EXPECT_EQ(percent(0), "40%");
    const MissionManager::BarGeometry g = mm().BarAt(0.4f);
    EXPECT_NEAR(g.x, 11.472f, 1e-3);
    EXPECT_NEAR(g.width, 169.06f, 1e-2);
    EXPECT_NEAR(mm().redRect[0]->size.x, g.width * mm().barScale, 1e-3);
    EXPECT_NEAR(barLeft(0), left, 1e-3);
    for (int i = 0; i < 2; ++i) win(30, 1);
    EXPECT_NEAR(barLeft(0), left, 1e-3);
    EXPECT_GT(mm().redRect[0]->size.x, g.width * mm().barScale);
}

TEST_F(MissionManagerTest, AWinCompletingAAndCPaysBothOnceAndThePanelShowsThemInOrder) {
    won(6);
    today(0, 2, 0);  // A: 5 wins (5 coins), B: 10 s (30), C: 4 three-star wins (15)
    light().missionACount = 4;
    light().missionCCount = 3;
    light().coins = 100;
    VictoryPanel& panel = *parts.vPS;
    panel.Reset();
    win(15, 3);  // A and C complete; B's 10 s is missed
    EXPECT_EQ(light().coins, 120);
    EXPECT_TRUE(light().missionAClaimed);
    EXPECT_FALSE(light().missionBClaimed);
    EXPECT_TRUE(light().missionCClaimed);
    EXPECT_EQ(mm().ShowMissionCompleted, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_EQ(percent(0), "100%");
    EXPECT_EQ(alpha(mm().greenCG, 0), 1);
    EXPECT_EQ(alpha(mm().hide, 2), 1);
    EXPECT_EQ(alpha(mm().redCG, 2), 0);
    // The payment is on disk before anyone else saves.
    EXPECT_NE(test::readFile(dataPath("GameDataLight.json")).find("\"coins\":120"), std::string::npos);

    panel.ActivatePanel(3, 15, 7);
    EXPECT_FALSE(panel.isInvoking("RewardDisplayButton"));
    panel.DisplayMissionCompletedOrdered();
    EXPECT_EQ(panel.missionTMP->text, "Win 5 levels");
    panel.DisplayMissionCompletedOrdered();
    EXPECT_EQ(panel.missionTMP->text, "Get 3 stars on 4 levels");
    EXPECT_EQ(panel.TargetTotal(), 7 + 5 + 15);

    // The next win pays nothing more and clears the flags of missions already paid.
    win(15, 3);
    EXPECT_EQ(light().coins, 120);
    EXPECT_EQ(mm().ShowMissionCompleted, (std::array<bool, 4>{}));
}

TEST_F(MissionManagerTest, ARewardedShareAfterDIsPaidCountsButPaysNothing) {
    today(0, 0, 0);
    light().coins = 0;
    mm().CountShare();
    EXPECT_EQ(light().coins, 20);
    EXPECT_TRUE(mm().ShowMissionCompleted[3]);
    mm().CountShare();
    EXPECT_EQ(light().missionDCount, 2);
    EXPECT_EQ(light().coins, 20);
    EXPECT_FALSE(mm().ShowMissionCompleted[3]);
    // A share without reward then counts for nothing.
    parts.vPS->SocialMissionCompletion();
    EXPECT_EQ(light().missionDCount, 2);
}

TEST_F(MissionManagerTest, TheDayRuleDrawsOnAnyOtherDateAndEasyGoalsBeforeFiveWins) {
    won(10);
    today(3, 1, 2);
    light().missionACount = 2;
    light().missionBClaimed = true;
    mm().SetMissions();  // same date: nothing drawn, nothing cleared
    EXPECT_EQ(light().missionAGoalIndex, 3);
    EXPECT_EQ(light().missionACount, 2);

    for (const std::string& stamp : {DataHolder::now().addDays(-1).format(), DataHolder::now().addDays(-40).format(),
                                     DataHolder::now().addDays(3).format(), std::string("not a date"), std::string()}) {
        SCOPED_TRACE(stamp);
        light().missionsTimeStamp = stamp;
        light().missionACount = 2;
        light().missionDCount = 4;
        light().missionBClaimed = true;
        mm().SetMissions();
        EXPECT_EQ(light().missionsTimeStamp, DataHolder::now().date().format());
        EXPECT_EQ(light().missionACount, 0);
        EXPECT_EQ(light().missionDCount, 0);
        EXPECT_FALSE(light().missionBClaimed);
    }

    // Draws cover every goal of each table; with fewer than 5 wins only the easiest.
    std::set<int> a, b, c;
    for (int i = 0; i < 200; ++i) {
        light().missionsTimeStamp = "";
        mm().SetMissions();
        a.insert(light().missionAGoalIndex);
        b.insert(light().missionBGoalIndex);
        c.insert(light().missionCGoalIndex);
    }
    EXPECT_EQ(a, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(b, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(c, (std::set<int>{0, 1, 2}));
    won(4);
    for (int i = 0; i < 20; ++i) {
        light().missionsTimeStamp = "";
        mm().SetMissions();
        EXPECT_EQ(light().missionAGoalIndex + light().missionBGoalIndex + light().missionCGoalIndex, 0);
    }
    EXPECT_EQ(light().missionDGoalIndex, 0);
}

TEST_F(MissionManagerTest, ManualClaimingKeepsACompleteRowUntilItsClaimPutsTheCoverOnTop) {
    mm().AUTO_CLAIM_ENABLED = false;
    today(0, 0, 0);
    light().coins = 0;
    win(30, 1);
    const std::string before = percent(1);
    win(10, 1);  // B complete, not claimed
    EXPECT_EQ(light().coins, 0);
    EXPECT_TRUE(mm().Claimable(1));
    EXPECT_TRUE(mm().Badge());
    EXPECT_EQ(percent(1), before);
    EXPECT_EQ(alpha(mm().greenCG, 1), 1);

    mm().Claim(1);
    EXPECT_EQ(light().coins, 10);
    EXPECT_TRUE(light().missionBClaimed);
    Object& cover = mm().hide[1]->object();
    EXPECT_EQ(cover.siblingIndex(), static_cast<int>(cover.parent()->children().size()) - 1);
    EXPECT_EQ(mm().ShowMissionCompleted[1], false);
    mm().UpdateMissionVisuals(false, false, 0, false, 0);
    EXPECT_EQ(percent(1), "100%");
}

}  // namespace
}  // namespace qv
