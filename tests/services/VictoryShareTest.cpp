#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/services/InstalledApps.h"
#include "platform/services/ShareSheet.h"
#include "popups/PopupControls.h"
#include "popups/VictoryPanel.h"
#include "support/PopupSceneFixture.h"

namespace qv {
namespace {

/// The victory panel's share buttons in the popups as the main scene builds them, with a share
/// sheet that answers "shared" and a set of installed apps.
class VictoryShareTest : public test::PopupSceneFixture {
protected:
    void SetUp() override {
        ctx.shareSheet = &sheet;
        ctx.installedApps = &apps;
        PopupSceneFixture::SetUp();
    }
    VictoryPanel& vp() { return *parts.vPS; }
    bool shown(Animator* a) { return a && a->object().localScale.x > 0.5f; }
    /// A win without completed missions: the reward buttons come in after a second.
    void win(int coins) {
        pc().TriggerVictory();
        vp().Reset();
        vp().ActivatePanel(3, 10, coins);
        for (int i = 0; i < 150; ++i) {
            frames(1);
            vp().CustomUpdate();
        }
    }

    RecordingShareSheet sheet;
    FixedInstalledApps apps;
};

TEST_F(VictoryShareTest, TheRewardedShareAimsAtAnInstalledAppAndPaysThreeTimesTheTotalOnce) {
    apps.installed = {"com.instagram.android"};
    DataHolder::DataLight().coins = 0;
    win(7);
    EXPECT_TRUE(shown(vp().shareButtonAnim));
    EXPECT_TRUE(shown(vp().instaButtonAnim));
    for (Animator* other : {vp().fbButtonAnim, vp().twitterButtonAnim, vp().genericShareButtonAnim})
        EXPECT_FALSE(shown(other));

    const int missionD = DataHolder::DataLight().missionDCount;
    press("RequestRewardSocial-com.instagram.android");
    frames(2);
    ASSERT_EQ(sheet.requests.size(), 1u);
    EXPECT_EQ(sheet.requests[0].targetApp, "com.instagram.android");
    EXPECT_EQ(sheet.requests[0].files.size(), 1u);
    EXPECT_EQ(DataHolder::DataLight().missionDCount, missionD + 1);
    // 3 x 7 for the share; a share mission completed by it pays on top when claimed.
    if (DataHolder::DataLight().missionDClaimed)
        EXPECT_GT(DataHolder::DataLight().coins, 21);
    else
        EXPECT_EQ(DataHolder::DataLight().coins, 21);
    EXPECT_EQ(vp().TargetTotal(), 28);
    frames(60);
    EXPECT_FALSE(shown(vp().instaButtonAnim));
}

TEST_F(VictoryShareTest, WithoutAnInstalledAppTheAnyAppButtonComesAndANotSharedResultPaysNothing) {
    sheet.answer = ShareResult::NotShared;
    DataHolder::DataLight().coins = 0;
    win(7);
    EXPECT_TRUE(shown(vp().genericShareButtonAnim));
    press("RequestRewardSocial");
    frames(2);
    ASSERT_EQ(sheet.requests.size(), 1u);
    EXPECT_EQ(sheet.requests[0].targetApp, "");
    EXPECT_EQ(DataHolder::DataLight().coins, 0);
    EXPECT_TRUE(shown(vp().genericShareButtonAnim)) << "the button stays for another try";
}

}  // namespace
}  // namespace qv
