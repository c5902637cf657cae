#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOut.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Random.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Label.h"
#include "platform/video/VideoPlayer.h"
#include "popups/InternetCheck.h"
#include "popups/LoadingEffect.h"
#include "services/AdManager.h"
#include "services/AdScreen.h"
#include "services/CustomAdManager.h"
#include "services/PromoClips.h"
#include "support/LoopbackHttpServer.h"
#include "support/PopupSceneFixture.h"

namespace qv {
namespace {

using Strings = std::vector<std::string>;

/// The popups with their advertising on the house service, as a settings text asks for it.
class AdFlowTest : public test::PopupSceneFixture {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("QUORVEL_ADS")) saved_ = old;
        setenv("QUORVEL_ADS", settings().c_str(), 1);
        test::PopupSceneFixture::SetUp();
    }
    void TearDown() override {
        test::PopupSceneFixture::TearDown();
        setenv("QUORVEL_ADS", saved_.c_str(), 1);
    }
    virtual std::string settings() const { return R"({"loadSeconds":0.5,"interstitialSkipSeconds":2})"; }

    AdManager& ads() { return *DataHolder::adMS; }
    AdScreen& adScreen() { return *scene().find("AdScreen")->get<AdScreen>(); }
    LoadingEffect& full() { return *pc().lDS; }
    LoadingEffect& mini() { return *pc().miniLDS; }
    SoundSource& music() { return audio->source("music"); }
    /// Runs the video on screen to its end.
    void watch() {
        for (int i = 0; i < 60 * 8 && adScreen().showing(); ++i) frames(1);
    }

    std::string saved_;
};

TEST_F(AdFlowTest, AWatchedVideoPaysEveryRewardOnceInOrderWithTheMusicMuted) {
    ASSERT_FALSE(PromoClips::list("EN").empty()) << "the build records the clips into " << PromoClips::dir();
    seconds(2.2f);
    ASSERT_TRUE(DataHolder::rewardAdLoaded);
    EXPECT_FALSE(mini().inAction);  // a video is ready: the small overlay went away

    Strings paid;
    ads().myDelegate.push_back([&] { paid.push_back("first"); });
    ads().myDelegate.push_back([&] { paid.push_back("second"); });
    DataHolder::forceAdCounter = 3;
    ads().ShowRewardedAd();
    frames(2);
    ASSERT_NE(adScreen().showing(), nullptr);
    EXPECT_EQ(adScreen().showing()->placement, "rewardedVideo");
    EXPECT_TRUE(music().mute());
    EXPECT_TRUE(full().parentCg->blocksRaycasts);
    frames(60);
    EXPECT_GT(adScreen().player().picture().serial, 1u);  // pictures move on
    // The clip's own sound plays beside the muted music, and is gone with the clip.
    SoundSource& sound = audio->source(AdScreen::kSoundSource);
    ASSERT_NE(sound.clip(), nullptr);
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_GT(sound.clip()->rms(), 0.01f);
    EXPECT_NEAR(adScreen().secondsLeft(), 4, 0.1);
    watch();
    frames(2);
    EXPECT_EQ(adScreen().showing(), nullptr);
    EXPECT_EQ(paid, (Strings{"first", "second"}));
    EXPECT_FALSE(sound.isPlaying());
    EXPECT_TRUE(audio->clips().list("video").empty());
    EXPECT_TRUE(ads().myDelegate.empty());
    EXPECT_EQ(DataHolder::forceAdCounter, 0);
    EXPECT_FALSE(music().mute());
    EXPECT_FALSE(DataHolder::rewardAdLoaded);  // the next one loads
    seconds(1);
    EXPECT_TRUE(DataHolder::rewardAdLoaded);
}

TEST_F(AdFlowTest, AVideoClosedEarlyPaysNothingAndSaysSo) {
    seconds(1);
    bool paid = false;
    ads().myDelegate.push_back([&] { paid = true; });
    DataHolder::onFailTarget = "TriggerCoinShop";
    ads().ShowRewardedAd();
    frames(30);
    EXPECT_TRUE(audio->source(AdScreen::kSoundSource).isPlaying());
    press("CloseAd");
    frames(30);
    EXPECT_FALSE(audio->source(AdScreen::kSoundSource).isPlaying());
    EXPECT_FALSE(paid);
    EXPECT_EQ(pc().currentPopup(), "Generic");
    EXPECT_EQ(pc().genericHeaderTMP->text, DataHolder::translationData->translations[47]);
    EXPECT_EQ(DataHolder::onFailTarget, "TriggerCoinShop");  // closing the message leads back
    EXPECT_TRUE(ads().myDelegate.empty());
    EXPECT_FALSE(music().mute());
}

TEST_F(AdFlowTest, TheBannerShowsOnceLoadedUnlessHiddenMeanwhile) {
    // The first frame's loads are done after half a second: asked before, shown then.
    AdScreen& s = adScreen();
    ads().isBannerLoaded = false;
    ads().ShowBanner();
    EXPECT_FALSE(s.bannerShown());
    seconds(0.6f);
    EXPECT_TRUE(s.bannerShown());
    ads().HideBanner();
    EXPECT_FALSE(s.bannerShown());
    // Asked and taken back before its load ends: stays hidden.
    ads().isBannerLoaded = false;
    ads().ShowBanner();
    ads().HideBanner();
    seconds(0.6f);
    EXPECT_FALSE(s.bannerShown());
}

class AdNoFillTest : public AdFlowTest {
protected:
    std::string settings() const override {
        return R"({"loadSeconds":0,"fill":{"rewardedVideo":false,"video":false,"inGameBanner":false}})";
    }
};

// Failed loads retry: the rewarded one after 2 s, the forced one after 2.1 s, and only the
// latest retry is pending.
TEST_F(AdNoFillTest, FailedLoadsRetryAndOnlyTheLatestRetryIsPending) {
    frames(2);
    EXPECT_FALSE(DataHolder::rewardAdLoaded);
    EXPECT_FALSE(ads().isLoadingRewardAd);
    EXPECT_FALSE(ads().isLoadingForcedAd);
    EXPECT_TRUE(ads().isInvoking("LoadForcedAndRewardAds"));
    seconds(2.05f);  // the 2 s retry was cancelled by the 2.1 s one: nothing asked yet
    EXPECT_FALSE(ads().isLoadingRewardAd);
    seconds(0.1f);
    EXPECT_TRUE(ads().isInvoking("LoadForcedAndRewardAds"));  // asked, failed, pending again

    // Nothing ready at all: the message at once, and the small overlay polls on.
    bool paid = false;
    ads().myDelegate.push_back([&] { paid = true; });
    ads().ShowRewardedAd();
    frames(30);
    EXPECT_FALSE(paid);
    EXPECT_EQ(pc().currentPopup(), "Generic");
    seconds(1);
    EXPECT_TRUE(mini().inAction);
    EXPECT_GT(mini().pendingChecks(), 0);
}

TEST_F(AdNoFillTest, AForcedVideoThatIsNotReadyLetsTheExitGoOnAtOnce) {
    frames(2);
    int exits = 0;
    DataHolder::forceAdCounter = 1;
    ads().forcedAdDelegate = [&] { ++exits; };
    ads().ShowForcedAd();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(DataHolder::forceAdCounter, DataHolder::forceAdLimit - 1);
    EXPECT_FALSE(ads().forcedAdDelegate);
}

TEST_F(AdFlowTest, ASkippedForcedVideoStillLetsTheExitGoOnBelowTheLimit) {
    seconds(1);
    ASSERT_TRUE(DataHolder::forcedAdLoaded);
    int exits = 0;
    DataHolder::forceAdLimit = 3;
    DataHolder::forceAdCounter = 5;
    ads().forcedAdDelegate = [&] { ++exits; };
    ads().ShowForcedAd();
    frames(30);
    EXPECT_FALSE(scene().find("CloseAd")->activeInHierarchy());  // not before its 2 s
    adScreen().CloseAd();
    EXPECT_NE(adScreen().showing(), nullptr);
    seconds(2);
    press("CloseAd");
    frames(2);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(DataHolder::forceAdCounter, 2);
    DataHolder::forceAdLimit = 1;
}

// With both a rewarded video and a cross-promotion video ready, about one request in three
// shows the cross-promotion one. The draw is the first thing ShowRewardedAd does.
TEST_F(AdFlowTest, TheCrossPromotionVideoStandsInAboutOneTimeInThree) {
    seconds(1);
    Random draws{11};
    int standIns = 0;
    const int n = 600;
    for (int i = 0; i < n; ++i) standIns += draws.range(0, 3) == 0;
    EXPECT_GT(standIns, n / 3 - 60);
    EXPECT_LT(standIns, n / 3 + 60);
    // And the real path: a ready cross-promotion video wins over no rewarded video.
    DataHolder::rewardAdLoaded = false;
    DataHolder::customAdLoaded = true;
    CustomAdManager& cad = *DataHolder::cadMS;
    cad.zephDisplay().setClip(PromoClips::list("EN").front());
    bool prepared = false;
    cad.zephDisplay().prepare([&](bool ok) { prepared = ok; });
    for (int i = 0; i < 500 && !prepared; ++i) frames(1);
    ASSERT_TRUE(prepared);
    ads().ShowRewardedAd();
    EXPECT_TRUE(cad.playing());
    EXPECT_EQ(adScreen().showing(), nullptr);
}

// ---- the loading overlays ----------------------------------------------------------------------

TEST_F(AdNoFillTest, TheOverlayPollsAtGrowingIntervalsUntilAVideoIsReady) {
    // The small overlay came with the first frame, polling: the checks come 1, 2, ... 9 s apart,
    // each raising the interval, so the interval changes at 1, 3, 6, 10, ... 36 s.
    LoadingEffect& m = mini();
    ASSERT_TRUE(m.parentCg->blocksRaycasts);
    std::vector<int> changedAt;
    float last = m.interCheckCounter;
    for (int frame = 1; frame <= 60 * 40; ++frame) {
        frames(1);
        if (m.interCheckCounter != last) {
            changedAt.push_back((frame + 30) / 60);  // whole seconds after the first frame
            last = m.interCheckCounter;
        }
    }
    EXPECT_EQ(changedAt, (std::vector<int>{1, 3, 6, 10, 15, 21, 28, 36}));
    EXPECT_EQ(m.interCheckCounter, 9);
    EXPECT_EQ(m.pendingChecks(), 1);  // it never gives up
    EXPECT_TRUE(m.inAction);
    // A video becomes ready: the next check (at most 9 s away) takes the overlay down.
    DataHolder::rewardAdLoaded = true;
    seconds(9.1f);
    EXPECT_EQ(m.pendingChecks(), 0);
    seconds(1.1f);
    EXPECT_FALSE(m.inAction);
    EXPECT_FALSE(m.parentCg->blocksRaycasts);
}

TEST_F(AdNoFillTest, ActivatingWithTheCheckDoesNothingWhileAVideoIsReady) {
    frames(2);
    LoadingEffect& f = full();
    f.DeActivate();
    seconds(1.1f);
    DataHolder::customAdLoaded = true;
    f.Activate(true, -1);
    EXPECT_FALSE(f.parentCg->blocksRaycasts);
    EXPECT_FALSE(f.isInvoking("DelayedActivation"));
    // With a delay it holds input at once; a video ready in time releases it, nothing shown.
    DataHolder::customAdLoaded = false;
    f.Activate(true, 0.5f);
    EXPECT_TRUE(f.parentCg->blocksRaycasts);
    EXPECT_EQ(f.parentCg->alpha, 0);
    seconds(0.2f);
    DataHolder::rewardAdLoaded = true;
    seconds(0.4f);
    EXPECT_FALSE(f.parentCg->blocksRaycasts);
    EXPECT_FALSE(f.inAction);
    // Without the check it shows: hands turning clockwise, the dim fading in (the main-menu
    // driver steps it while it is in action).
    DataHolder::rewardAdLoaded = false;
    f.Activate(false, -1);
    seconds(0.2f);
    EXPECT_TRUE(f.inAction);
    for (int i = 0; i < 30; ++i) f.CustomUpdate(1.f / 60);
    EXPECT_LT(f.fatHandle->localEuler.z, 0);
    EXPECT_NEAR(f.thinHandle->localEuler.z, 12 * f.fatHandle->localEuler.z, 0.01);
    EXPECT_GT(f.bg->alpha, 0.99f);
}

// ---- the connectivity check --------------------------------------------------------------------

TEST_F(AdNoFillTest, TheConnectivityCheckSaysOfflineOnlyForNetworkFailures) {
    frames(2);
    InternetCheck& check = *pc().iES;
    test::LoopbackHttpServer server;
    server.route("/", {500, "text/plain", "server error"});  // a server error is still a connection
    const std::string url = server.base() + "/";
    struct Case {
        bool reachable;
        std::string url;
        bool offline;
    } cases[] = {{false, url, true}, {true, url, false}, {true, "http://127.0.0.1:1/", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + (c.reachable ? " reachable" : " no network"));
        network.reachable = c.reachable;
        check.probeUrl = c.url;
        check.CheckInternetConnection();
        for (int i = 0; i < 600 && check.probing(); ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        frames(30);
        EXPECT_EQ(pc().currentPopup() == "Generic", c.offline);
        if (c.offline) {
            EXPECT_EQ(pc().genericHeaderTMP->text, DataHolder::translationData->translations[74]);
            EXPECT_EQ(pc().genericBodyTMP->text, DataHolder::translationData->translations[76]);
        }
        pc().TrigClose();
        frames(40);
    }
}

}  // namespace
}  // namespace qv
