#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/services/AdService.h"

namespace qv {

class Wiring;

class Object;
class PopupControls;
class Reachability;

/// Connects the game to the advertising service: a rewarded video, a forced video between
/// levels and a banner during play. It keeps one rewarded and one forced video loaded (flags in
/// the store say whether they are ready), runs the reward steps other parts register, lets a
/// cross-promotion video stand in now and then, mutes the music while a video plays, and tells
/// the player when no video could be shown.
///
/// Every answer of the service arrives on the main thread, from this component's frame step.
class AdManager final : public Component, public AdListener {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    using MyDelegate = std::function<void()>;
    using ForcedAdDelegate = std::function<void()>;

    /// The service's game identifier (a setting).
    std::string gameId = "5912873";
    static constexpr bool IS_TEST_ADS = false;
    const std::string adIDReward = "rewardedVideo";
    const std::string adIDForced = "video";
    const std::string adIDBanner = "inGameBanner";

    /// The reward steps registered for the next rewarded video.
    std::vector<MyDelegate> myDelegate;
    /// What to do once the forced video is over (the interrupted level exit).
    ForcedAdDelegate forcedAdDelegate;
    PopupControls* pCS = nullptr;
    bool isInitializing = false;
    bool isLoadingRewardAd = false;
    bool isLoadingForcedAd = false;
    bool isBannerLoaded = false;
    bool pleaseShowBanner = false;
    /// Backdrop behind a cross-promotion video, and the layer it is drawn on.
    Object* customAdBg = nullptr;
    Object* customAdCamera = nullptr;

    /// The advertising service. Set by the scene or a test; otherwise made on the first frame
    /// from the ad settings (the house service, or a VAST ad server when one is set).
    AdService* service = nullptr;
    /// Plays the videos full-screen and shows the banner strip.
    AdPresenter* screen = nullptr;
    /// The clip the house service plays for a placement.
    std::function<std::string(const std::string&)> houseClips;
    /// The network state for the failure message; the desktop's unless set.
    Reachability* reachability = nullptr;

    AdManager();
    ~AdManager() override;

    /// Stores itself as DataHolder::adMS and in the popup controller.
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate(float dt) override;

    void ShowRewardedAd();
    void ShowForcedAd();
    void ShowBanner();
    void HideBanner();
    /// The two endings of a rewarded request.
    void Completed();
    void Failed();
    /// Mutes (true) or unmutes (false) the music while a video plays.
    void CheckSetAudio(bool prestep);
    void RedirectCustomAd();
    void CloseCustomAd();
    void LoadForcedAndRewardAds();
    void LoadBanner();

    /// Runs the registered reward steps once, in order, and clears them.
    void RunRewards();

    // --- the service's answers ----------------------------------------------------------------
    void OnInitializationComplete() override;
    void OnInitializationFailed(const std::string& message) override;
    void OnAdLoaded(const std::string& placement) override;
    void OnAdFailedToLoad(const std::string& placement, const std::string& message) override;
    void OnShowComplete(const std::string& placement, AdShowCompletion state) override;
    void OnShowFailed(const std::string& placement, const std::string& message) override;

private:
    void Initialize();
    void OnBannerLoaded();
    void OnBannerError();
    void RunForcedAdDelegate();
    void EndOfShow();

    std::unique_ptr<AdService> ownService_;
    std::unique_ptr<Reachability> ownReachability_;
    /// Whether the music was muted by the player before a video muted it.
    bool musicMutedBefore_ = false;
    bool musicMutedByAd_ = false;
};

}  // namespace qv
