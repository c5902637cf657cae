/*
 * Plays the game's own clips as ads and reports each outcome through the listener. A placement
 * goes through initialize, load and show: load puts a clip in ready_, and show moves it into
 * showing_ until the presenter says it has finished. Listener calls go through timers_, so they
 * run from a later update and never inside the call that caused them. A listener must therefore
 * outlive the work posted for it.
 */
#include "platform/services/HouseAdService.h"

namespace qv {

HouseAdService::HouseAdService(AdSettings settings, AdPresenter* presenter,
                               std::function<std::string(const std::string&)> clipFor)
    : settings_(std::move(settings)), presenter_(presenter), clipFor_(std::move(clipFor)) {}

void HouseAdService::initialize(const std::string&, bool, AdListener* listener) {
    // A repeated call is dropped and its listener hears nothing. After a failed start both flags
    // are false, so initialize can be tried again.
    if (initialized_ || initializing_) return;
    initializing_ = true;
    timers_.post(0, [this, listener] {
        initializing_ = false;
        if (settings_.initFails) {
            if (listener) listener->OnInitializationFailed("the house ad service is set to fail its start");
            return;
        }
        initialized_ = true;
        if (listener) listener->OnInitializationComplete();
    });
}

void HouseAdService::load(const std::string& placement, AdListener* listener) {
    if (!initialized_) {
        timers_.post(0, [listener, placement] {
            if (listener) listener->OnAdFailedToLoad(placement, "the ad service is not initialised");
        });
        return;
    }
    // Clip and fill are looked up when the time is up, not at the call. With loadSeconds at 1.0
    // and updates of 0.25 seconds, the answer comes in the fourth update.
    timers_.post(settings_.loadSeconds, [this, listener, placement] {
        const std::string clip = clipFor_ ? clipFor_(placement) : std::string();
        if (!settings_.filled(placement) || clip.empty()) {
            if (listener)
                listener->OnAdFailedToLoad(placement, clip.empty() ? "no clip for this placement" : "no fill");
            return;
        }
        // A second load of the same placement replaces the clip, so loads do not add up to several
        // shows.
        ready_[placement] = clip;
        if (listener) listener->OnAdLoaded(placement);
    });
}

void HouseAdService::show(const std::string& placement, AdListener* listener) {
    auto it = ready_.find(placement);
    if (it == ready_.end() || showing_ || settings_.failShow || !presenter_) {
        const std::string why = showing_             ? "another ad is showing"
                                : it == ready_.end() ? "nothing loaded for this placement"
                                                     : "the house ad service is set to fail its shows";
        // A failed show uses up the loaded clip, so the placement must be loaded again. If another
        // ad is on screen, the clip stays ready for later.
        if (it != ready_.end() && !showing_) ready_.erase(it);
        timers_.post(0, [listener, placement, why] {
            if (listener) listener->OnShowFailed(placement, why);
        });
        return;
    }
    AdCreative creative;
    creative.placement = placement;
    creative.mediaFile = it->second;
    creative.provider = "house";
    // The interstitial may be closed after a few seconds; a rewarded clip can be closed at any
    // time, but only one watched to the end pays.
    creative.skipOffset = placement == "video" ? settings_.interstitialSkipSeconds : 0;
    // One load allows one show. The clip name was copied into creative first, as the iterator is
    // invalid from here on.
    ready_.erase(it);
    showing_ = creative;
    AdPresenter::Callbacks callbacks;
    callbacks.clicked = [this, listener, placement] {
        timers_.post(0, [listener, placement] {
            if (listener) listener->OnShowClick(placement);
        });
    };
    callbacks.finished = [this, listener, placement](AdPresenter::End end) {
        // Cleared before the listener is told, so the listener can start the next ad from its own
        // callback.
        showing_.reset();
        timers_.post(0, [listener, placement, end] {
            if (!listener) return;
            if (end == AdPresenter::End::Failed)
                listener->OnShowFailed(placement, "the clip could not be played");
            else
                listener->OnShowComplete(placement, end == AdPresenter::End::Watched ? AdShowCompletion::Completed
                                                                                     : AdShowCompletion::Skipped);
        });
    };
    // When the presenter refuses, showing_ must be cleared again, or each later show would fail
    // with "another ad is showing".
    if (!presenter_->present(creative, callbacks)) {
        showing_.reset();
        timers_.post(0, [listener, placement] {
            if (listener) listener->OnShowFailed(placement, "the clip could not be opened");
        });
        return;
    }
    timers_.post(0, [listener, placement] {
        if (listener) listener->OnShowStart(placement);
    });
}

// Does not look at initialized_, so a banner can load before the service has started.
void HouseAdService::loadBanner(const std::string& placement, std::function<void()> onLoaded,
                                std::function<void(const std::string&)> onError) {
    banner_.load(timers_, settings_, placement, std::move(onLoaded), std::move(onError));
}

// Does nothing until a banner load has been filled. Hiding does not undo the load, so the strip
// can be shown again without a new one.
void HouseAdService::showBanner(const std::string&) { banner_.show(presenter_); }

void HouseAdService::hideBanner() { banner_.hide(presenter_); }

}  // namespace qv
