/*
 * Starts an ad service, asks it for the rewarded and forced videos and the banner, and reacts to
 * its answers. OnStart picks the service and Initialize passes this object as listener, so
 * everything after that is driven by callbacks: a finished start triggers the loads, a failed load
 * schedules a retry, and an ended show asks for the next video. The ready flags live in
 * DataHolder, where other code can read them, while the request flags stay in the component.
 * OnUpdate must keep running, because it is what advances the service.
 */
#include "services/AdManager.h"

#include <cstdio>

#include "platform/audio/SoundSource.h"
#include "platform/core/Context.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/io/Storage.h"
#include "platform/services/AdSettings.h"
#include "platform/services/HouseAdService.h"
#include "platform/services/Reachability.h"
#include "platform/services/VastAdService.h"
#include "popups/LoadingEffect.h"
#include "popups/PopupControls.h"
#include "services/AudioManagerPersistant.h"
#include "services/CustomAdManager.h"
#include "state/DataHolder.h"
#include "state/Texts.h"

namespace qv {

AdManager::AdManager() = default;

AdManager::~AdManager() {
    // Clears the shared pointer only if it still names this object, so a newer instance that has
    // registered itself is left alone.
    if (DataHolder::adMS == this) DataHolder::adMS = nullptr;
}

void AdManager::OnCreate() {
    // A preset pCS wins; otherwise the PopupControls on the same object is used. One of the two
    // must exist, as the next step writes through the pointer.
    if (!pCS) pCS = object().get<PopupControls>();
    pCS->adMS = this;
    DataHolder::adMS = this;
    // These names are the keys for invoke and cancelInvoke further down, so a renamed binding must
    // be changed there as well.
    bind("LoadForcedAndRewardAds", [this] { LoadForcedAndRewardAds(); });
    bind("LoadBanner", [this] { LoadBanner(); });
}

void AdManager::OnStart() {
    // A service set beforehand is kept and not owned. One made here is owned by ownService_, and
    // service is just the raw pointer that the other methods use for both cases.
    if (!service) {
        const Context* ctx = scene().hasContext() ? &scene().context() : nullptr;
        const std::string dataDir = ctx && ctx->storage ? ctx->storage->dataDir().string() : std::string();
        const std::string cacheDir = ctx && ctx->storage ? ctx->storage->cacheDir().string() : std::string();
        const AdSettings settings = AdSettings::load(dataDir);
        // A problem in the settings is reported but does not stop the start; the choice below
        // still goes by what was loaded.
        if (!settings.problem.empty()) std::fprintf(stderr, "quorvel: ad settings: %s\n", settings.problem.c_str());
        if (settings.useVast())
            ownService_ = std::make_unique<VastAdService>(settings, screen, cacheDir);
        else
            ownService_ = std::make_unique<HouseAdService>(settings, screen, houseClips);
        service = ownService_.get();
    }
    if (!reachability) {
        ownReachability_ = std::make_unique<DesktopReachability>();
        reachability = ownReachability_.get();
    }
    if (!service->isInitialized()) Initialize();
    if (pCS && pCS->miniLDS) pCS->miniLDS->Activate(true, -1);
}

void AdManager::OnUpdate(float dt) {
    if (service) service->update(dt);
}

void AdManager::Initialize() {
    // Set before the call, so that an answer given inside initialize can clear it; set afterwards,
    // it would stay true and block the new attempt in Failed.
    isInitializing = true;
    service->initialize(gameId, IS_TEST_ADS, this);
}

void AdManager::OnInitializationComplete() {
    isInitializing = false;
    LoadForcedAndRewardAds();
    LoadBanner();
}

void AdManager::OnInitializationFailed(const std::string& message) {
    // Nothing retries until the next failed request.
    isInitializing = false;
    std::fprintf(stderr, "quorvel: the ad service did not start: %s\n", message.c_str());
}

void AdManager::LoadForcedAndRewardAds() {
    if (!service) return;
    // A video is requested only if it is neither ready nor already asked for. The request flag is
    // not cleared by a successful load, only by a failed one, so it really means "requested and
    // not failed". Calling this method repeatedly is therefore harmless.
    if (!DataHolder::rewardAdLoaded && !isLoadingRewardAd) {
        isLoadingRewardAd = true;
        service->load(adIDReward, this);
    }
    if (!DataHolder::forcedAdLoaded && !isLoadingForcedAd) {
        isLoadingForcedAd = true;
        service->load(adIDForced, this);
    }
}

void AdManager::OnAdLoaded(const std::string& placement) {
    if (placement == adIDReward) DataHolder::rewardAdLoaded = true;
    if (placement == adIDForced) DataHolder::forcedAdLoaded = true;
}

void AdManager::OnAdFailedToLoad(const std::string& placement, const std::string&) {
    // Each retry replaces the one pending, so only the latest runs.
    if (placement == adIDReward) {
        DataHolder::rewardAdLoaded = false;
        // The request flag has to drop before the retry runs, or LoadForcedAndRewardAds would skip
        // this video.
        isLoadingRewardAd = false;
        cancelInvoke("LoadForcedAndRewardAds");
        invoke("LoadForcedAndRewardAds", 2);
    } else if (placement == adIDForced) {
        DataHolder::forcedAdLoaded = false;
        isLoadingForcedAd = false;
        cancelInvoke("LoadForcedAndRewardAds");
        // One retry serves both videos, since LoadForcedAndRewardAds checks each. If the rewarded
        // load fails at 0 s and the forced one at 0.5 s, the retry due at 2 s is dropped and the
        // one at 2.6 s asks for both.
        invoke("LoadForcedAndRewardAds", 2.1f);
    }
}

void AdManager::ShowRewardedAd() {
    Random* rng = scene().hasContext() ? scene().context().random : nullptr;
    // With no random source r is 1, so the cross-promotion video steps in only when no rewarded
    // video is ready. A draw of 0 prefers it even over a ready one, provided it is loaded itself.
    const int r = rng ? rng->range(0, 3) : 1;
    if ((r == 0 || !DataHolder::rewardAdLoaded) && DataHolder::customAdLoaded && DataHolder::cadMS) {
        DataHolder::cadMS->ShowCustomAd(true);
        return;
    }
    // The loading effect goes up before the readiness check. Failed takes it down when there is
    // nothing to show, and EndOfShow does so after a video.
    if (pCS && pCS->lDS) pCS->lDS->Activate(false, -1);
    if (!DataHolder::rewardAdLoaded || !service) {
        Failed();
        return;
    }
    service->show(adIDReward, this);
    // Muting after show relies on the service answering later, from update. An ending reported
    // inside show would find nothing to unmute, and the music would then be muted with no ending
    // left to restore it.
    CheckSetAudio(true);
}

void AdManager::ShowForcedAd() {
    if (DataHolder::forcedAdLoaded && service) {
        if (pCS && pCS->lDS) pCS->lDS->Activate(false, -1);
        service->show(adIDForced, this);
        CheckSetAudio(true);
        return;
    }
    // Nothing could be shown, so the counter is left one below the limit instead of at 0, and the
    // waiting action goes ahead without a video. With a limit of 3 the counter becomes 2, one
    // count away from the limit again.
    DataHolder::forceAdCounter = DataHolder::forceAdLimit - 1;
    RunForcedAdDelegate();
}

void AdManager::RunForcedAdDelegate() {
    // The delegate is taken out and the member emptied before the call. It can then register a
    // successor or ask for another forced video without being run twice or wiping the new one. The
    // explicit nullptr is needed because a moved-from std::function has no guaranteed state.
    ForcedAdDelegate next = std::move(forcedAdDelegate);
    forcedAdDelegate = nullptr;
    if (next) next();
}

// Undoes what the show methods set up, the loading effect and the mute. Both show callbacks call
// it first, so rewards, messages and exits run with the sound already restored.
void AdManager::EndOfShow() {
    if (pCS && pCS->lDS) pCS->lDS->DeActivate();
    CheckSetAudio(false);
}

void AdManager::OnShowComplete(const std::string& placement, AdShowCompletion state) {
    EndOfShow();
    if (placement == adIDReward) {
        // The flags change before the reward steps run. A step that calls LoadForcedAndRewardAds
        // then finds the request already marked and does not add a second load to the one made at
        // the end of this branch.
        isLoadingRewardAd = true;
        DataHolder::rewardAdLoaded = false;
        if (state == AdShowCompletion::Completed)
            Completed();
        else
            Failed();
        service->load(adIDReward, this);
    } else if (placement == adIDForced) {
        isLoadingForcedAd = true;
        DataHolder::forcedAdLoaded = false;
        // Only a video watched to the end restarts the count. With a limit of 3, a completed video
        // gives 0 and a skipped one gives 2.
        DataHolder::forceAdCounter = state == AdShowCompletion::Completed ? 0 : DataHolder::forceAdLimit - 1;
        RunForcedAdDelegate();
        service->load(adIDForced, this);
    }
}

void AdManager::OnShowFailed(const std::string& placement, const std::string&) {
    EndOfShow();
    if (placement == adIDReward) {
        Failed();
        isLoadingRewardAd = true;
        DataHolder::rewardAdLoaded = false;
        service->load(adIDReward, this);
    } else if (placement == adIDForced) {
        // The counter and the ready flag change before the interrupted exit runs, so it passes.
        isLoadingForcedAd = true;
        DataHolder::forcedAdLoaded = false;
        DataHolder::forceAdCounter = DataHolder::forceAdLimit - 1;
        RunForcedAdDelegate();
        service->load(adIDForced, this);
    }
}

void AdManager::RunRewards() {
    // A reward step may register another one; only those registered before this video run.
    std::vector<MyDelegate> rewards;
    rewards.swap(myDelegate);
    for (MyDelegate& reward : rewards)
        if (reward) reward();
}

void AdManager::Completed() {
    // Success forgets the popup to return to, whereas Failed keeps it. This happens before the
    // reward steps, so a target set by one of them survives.
    DataHolder::onFailTarget.clear();
    DataHolder::forceAdCounter = 0;  // a watched video stands in for the next forced one
    RunRewards();
    if (pCS && pCS->miniLDS) pCS->miniLDS->Activate(true, 0.5f);
}

void AdManager::Failed() {
    if (pCS && pCS->lDS) pCS->lDS->DeActivate();
    // Without a reachability object the player counts as offline and gets the offline text.
    const bool online = reachability ? reachability->networkReachable() : false;
    std::string body;
    if (online) {
        Random* rng = scene().hasContext() ? scene().context().random : nullptr;
        const bool first = !rng || rng->range(0, 2) == 0;
        body = Text(first ? TextId::AdFailedBodyOnline1 : TextId::AdFailedBodyOnline2);
    } else {
        body = Text(TextId::AdFailedBodyOffline);
    }
    // onFailTarget stays set: closing this message reopens the popup the player asked from.
    pCS->TriggerGeneric(Text(TextId::AdFailedHeader), body, Sound::Click, false, true, true, "");
    // The steps belonged to the request that just failed; left in the list, they would be paid out
    // with the next watched video.
    myDelegate.clear();
    // A failed request doubles as the retry for a service that never started. The isInitializing
    // test keeps a second attempt from overlapping one still under way.
    if (service && !service->isInitialized() && !isInitializing) Initialize();
    if (pCS && pCS->miniLDS) pCS->miniLDS->Activate(true, 0.5f);
}

void AdManager::CheckSetAudio(bool prestep) {
    AudioManagerPersistant* audio = DataHolder::aMPS;
    SoundSource* music = audio ? audio->musicAudioSource : nullptr;
    if (!music) return;
    if (prestep) {
        // The player's own mute state is recorded on the first mute only. A second call with true
        // would otherwise record the mute made for the ad, and the music would stay silent
        // afterwards. If the player had muted the music before, it comes back muted.
        if (!musicMutedByAd_) musicMutedBefore_ = music->mute();
        musicMutedByAd_ = true;
        music->setMute(true);
    } else if (musicMutedByAd_) {
        musicMutedByAd_ = false;
        music->setMute(musicMutedBefore_);
    }
}

void AdManager::RedirectCustomAd() {
    if (DataHolder::cadMS) DataHolder::cadMS->RedirectCustomAd();
}

void AdManager::CloseCustomAd() {
    if (DataHolder::cadMS) DataHolder::cadMS->CloseCustomAd();
}

void AdManager::LoadBanner() {
    if (!service) return;
    service->setBannerPositionBottomCenter();
    // The banner answers through these two callbacks, not through the listener methods. They
    // capture this, so they must not be called once the component is gone.
    service->loadBanner(
        adIDBanner, [this] { OnBannerLoaded(); }, [this](const std::string&) { OnBannerError(); });
}

void AdManager::OnBannerLoaded() {
    isBannerLoaded = true;
    // pleaseShowBanner holds the wish while the load is under way. ShowBanner before the load sets
    // it and the banner appears here; a HideBanner in between clears it, and the load only marks
    // the banner as available.
    if (pleaseShowBanner) ShowBanner();
}

void AdManager::OnBannerError() {
    isBannerLoaded = false;
    if (pleaseShowBanner) invoke("LoadBanner", 2);  // a pending reload is not cancelled
}

void AdManager::ShowBanner() {
    pleaseShowBanner = true;
    if (!service) return;
    if (isBannerLoaded)
        service->showBanner(adIDBanner);
    else
        LoadBanner();
}

void AdManager::HideBanner() {
    pleaseShowBanner = false;
    if (service && isBannerLoaded) service->hideBanner();
}

void AdManager::checkWiring(Wiring& w) const {
    w.need(pCS, "pCS");
    w.need(customAdBg, "customAdBg");
    w.need(customAdCamera, "customAdCamera");
    w.need(screen, "screen");
}

}  // namespace qv
