/*
 * Fetches video ads from an ad server that answers in VAST, caches their media and reports what
 * happens to the listener and to the tracking addresses. Each placement has a slot that goes from
 * fetching the document, through any wrappers, to downloading the media and being ready; update
 * moves the slots on, so nothing progresses unless it is called regularly. Showing takes the ad
 * out of its slot and lets the presenter's callbacks send the tracking. Callbacks from
 * initialising and showing are posted to timers_, while load results mostly come straight from
 * update.
 */
#include "platform/services/VastAdService.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace qv {

namespace {

std::string withPlacement(std::string url, const std::string& placement) {
    const std::string macro = "{placement}";
    // The search goes on after the inserted text, so a placement that itself contains the macro
    // cannot make the loop run forever.
    for (std::size_t p = url.find(macro); p != std::string::npos; p = url.find(macro, p + placement.size())) {
        url.replace(p, macro.size(), placement);
    }
    return url;
}

// Lists are appended, not replaced: the addresses of the wrappers and of the final ad are all to
// be pinged, under the same event names.
void mergeTracking(VastAd& into, const VastAd& from) {
    into.impressions.insert(into.impressions.end(), from.impressions.begin(), from.impressions.end());
    into.errors.insert(into.errors.end(), from.errors.begin(), from.errors.end());
    into.clickTracking.insert(into.clickTracking.end(), from.clickTracking.begin(), from.clickTracking.end());
    for (const auto& [event, urls] : from.tracking) {
        auto& list = into.tracking[event];
        list.insert(list.end(), urls.begin(), urls.end());
    }
}

}  // namespace

VastAdService::VastAdService(AdSettings settings, AdPresenter* presenter, std::string cacheDir)
    : settings_(std::move(settings)), presenter_(presenter), cacheDir_(std::move(cacheDir)) {}

void VastAdService::initialize(const std::string&, bool, AdListener* listener) {
    // An ad server needs no start of its own; the first load finds out whether it answers.
    timers_.post(0, [this, listener] {
        if (settings_.initFails || !HttpRequest::schemeAllowed(settings_.vastUrl)) {
            if (listener) listener->OnInitializationFailed("the ad-server address is not an http(s) address");
            return;
        }
        initialized_ = true;
        if (listener) listener->OnInitializationComplete();
    });
}

void VastAdService::load(const std::string& placement, AdListener* listener) {
    Slot& slot = slots_[placement];
    // A load already under way is left alone, and the listener passed with the repeated call is
    // not stored. An ad that is ready, however, is dropped and fetched anew.
    if (slot.stage == Slot::Stage::Fetching || slot.stage == Slot::Stage::Downloading) return;
    slot = Slot{};
    slot.listener = listener;
    if (!initialized_) {
        timers_.post(0, [listener, placement] {
            if (listener) listener->OnAdFailedToLoad(placement, "the ad service is not initialised");
        });
        return;
    }
    slot.stage = Slot::Stage::Fetching;
    HttpRequest::Options o;
    o.timeoutSeconds = settings_.timeoutSeconds;
    slot.request = HttpRequest::get(withPlacement(settings_.vastUrl, placement), o);
}

// Ends a load. A vastError of 0 sends no error pings. The pings go out before the slot is reset,
// as the reset discards the collected addresses, and the listener comes last so that it can call
// load for the same placement at once.
void VastAdService::fail(const std::string& placement, Slot& slot, int vastError, const std::string& why) {
    if (vastError) ping(slot.collected.errors, vastError);
    AdListener* listener = slot.listener;
    slot = Slot{};
    if (listener) listener->OnAdFailedToLoad(placement, why);
}

// Handles at most one finished request per call. The response is copied out before the request is
// released, since a wrapper or a media file puts a new request in the same slot.
void VastAdService::step(const std::string& placement, Slot& slot) {
    if (!slot.request || !slot.request->done()) return;
    const HttpResponse r = slot.request->response();
    slot.request.reset();
    if (slot.stage == Slot::Stage::Fetching) {
        if (r.networkError || r.status != 200) {
            // With no wrapper read yet there are no collected error addresses, hence no code to
            // send.
            const int code = slot.wrappers > 0 ? 301 : 0;  // 301: a wrapper's ad could not be fetched
            fail(placement, slot, code,
                 r.networkError ? "ad server unreachable: " + r.error
                                : "ad server answered " + std::to_string(r.status));
            return;
        }
        VastDocument doc = VastDocument::parse(r.body);
        if (!doc.ok) {
            // These addresses belong to the document that came back without an ad and were never
            // merged into the slot, so fail, which pings the wrappers' addresses, would miss them.
            if (doc.errorCode == VastNoAdsAfterWrapper) ping(doc.documentErrors, doc.errorCode);
            fail(placement, slot, doc.errorCode, "no ad: " + doc.error);
            return;
        }
        const VastAd& ad = doc.ads.front();
        // Merged before the wrapper check, so that this ad's error addresses are also told if the
        // wrapper limit or the media choice ends the load.
        mergeTracking(slot.collected, ad);
        if (ad.wrapper) {
            // Counts first, then compares: kMaxWrappers wrappers are followed and the next one
            // fails.
            if (++slot.wrappers > kMaxWrappers) {
                fail(placement, slot, VastWrapperLimit, "too many wrappers");
                return;
            }
            HttpRequest::Options o;
            o.timeoutSeconds = settings_.timeoutSeconds;
            slot.request = HttpRequest::get(ad.adTagUri, o);
            // The stage remains Fetching, so the answer to this request is parsed by the same
            // branch on a later update.
            return;
        }
        // Unlike tracking, these values come from the final ad alone; what a wrapper says about
        // them is not kept.
        slot.collected.duration = ad.duration;
        slot.collected.skipOffset = ad.skipOffset;
        slot.collected.skipPercent = ad.skipPercent;
        slot.collected.clickThrough = ad.clickThrough;
        slot.collected.mediaFiles = ad.mediaFiles;
        const VastMediaFile* media = VastDocument::pickMedia(ad, {"video/webm", "video/mp4"});
        if (!media) {
            fail(placement, slot, VastNoSupportedMedia, "no playable media file");
            return;
        }
        AdCreative& c = slot.creative;
        c.placement = placement;
        c.provider = "vast";
        c.duration = ad.duration;
        // A fixed offset wins over a percentage, which needs a known duration: 25 percent of 30
        // seconds gives 7.5. With neither, -1 stands for no skip offset.
        c.skipOffset = ad.skipOffset >= 0                       ? ad.skipOffset
                       : ad.skipPercent >= 0 && ad.duration > 0 ? ad.duration * ad.skipPercent / 100.0
                                                                : -1;
        c.clickThrough = ad.clickThrough;
        c.mediaFile = cachePathFor(media->url, media->type);
        std::error_code ec;
        // A creative already in the cache is ready at once, without a download.
        if (std::filesystem::exists(c.mediaFile, ec)) {
            slot.stage = Slot::Stage::Ready;
            if (slot.listener) slot.listener->OnAdLoaded(placement);
            return;
        }
        std::filesystem::create_directories(std::filesystem::path(c.mediaFile).parent_path(), ec);
        HttpRequest::Options o;
        // Media gets at least 30 seconds even if the setting for documents is shorter, and may be
        // at most 64 MiB (64 shifted left by 20 bits).
        o.timeoutSeconds = std::max(30.0, settings_.timeoutSeconds);
        o.maxBytes = 64u << 20;
        o.downloadTo = c.mediaFile;
        slot.stage = Slot::Stage::Downloading;
        slot.request = HttpRequest::get(media->url, o);
        return;
    }
    if (slot.stage == Slot::Stage::Downloading) {
        if (!r.ok()) {
            // No usable answer from the server counts as a timeout, an answer with a bad status as
            // media not found.
            fail(placement, slot, r.networkError ? VastMediaTimeout : VastMediaNotFound,
                 "media file not fetched: " + (r.error.empty() ? std::to_string(r.status) : r.error));
            return;
        }
        slot.stage = Slot::Stage::Ready;
        if (slot.listener) slot.listener->OnAdLoaded(placement);
    }
}

void VastAdService::update(double seconds) {
    timers_.advance(seconds);
    for (auto& [placement, slot] : slots_) step(placement, slot);
    // Pings are sent and forgotten: they are held here only until done, and their answers are not
    // read.
    std::erase_if(pings_, [](const std::shared_ptr<HttpRequest>& p) { return p->done(); });
}

void VastAdService::ping(const std::vector<std::string>& urls, int errorCode) {
    for (const std::string& u : urls) {
        // The counter rises with each address, so even two pings to the same address carry
        // different numbers.
        pings_.push_back(HttpRequest::get(VastDocument::expandMacros(u, errorCode, cacheBuster_++)));
    }
}

void VastAdService::track(const Slot& slot, const std::string& event) {
    auto it = slot.collected.tracking.find(event);
    if (it != slot.collected.tracking.end()) ping(it->second);
}

void VastAdService::show(const std::string& placement, AdListener* listener) {
    auto it = slots_.find(placement);
    // showing_ is shared by all placements, so only one ad plays at a time. A refused show leaves
    // a loaded slot as it was.
    if (it == slots_.end() || it->second.stage != Slot::Stage::Ready || showing_ || !presenter_) {
        timers_.post(0, [listener, placement] {
            if (listener) listener->OnShowFailed(placement, "nothing loaded for this placement");
        });
        return;
    }
    // The slot is free for the next load while this one plays: keep what tracking needs.
    auto played = std::make_shared<Slot>(std::move(it->second));
    it->second = Slot{};
    // Set before present is called, so the finished callback has something to clear however early
    // it comes.
    showing_ = played->creative;
    // Shared rather than captured by value, so that copies of the callback count on together and
    // no quartile is sent twice.
    auto quartiles = std::make_shared<int>(0);
    AdPresenter::Callbacks cb;
    cb.progress = [this, played, quartiles](double t, double duration) {
        static const char* names[] = {"firstQuartile", "midpoint", "thirdQuartile"};
        // The duration from the ad document is preferred; the player's own figure is used only
        // when the document gives none.
        const double d = played->creative.duration > 0 ? played->creative.duration : duration;
        while (*quartiles < 3 && d > 0 && t >= d * (*quartiles + 1) / 4.0) track(*played, names[(*quartiles)++]);
    };
    cb.clicked = [this, played, listener, placement] {
        ping(played->collected.clickTracking);
        timers_.post(0, [listener, placement] {
            if (listener) listener->OnShowClick(placement);
        });
    };
    cb.finished = [this, played, listener, placement](AdPresenter::End end) {
        // Cleared before the listener's task is posted, so the listener may show the next ad from
        // its callback.
        showing_.reset();
        if (end == AdPresenter::End::Watched) {
            track(*played, "complete");
        } else if (end == AdPresenter::End::Closed) {
            // Leaving early is reported as two events, skip and close, while the listener gets a
            // single Skipped completion.
            track(*played, "skip");
            track(*played, "close");
        } else {
            ping(played->collected.errors, VastProblemDisplaying);
        }
        timers_.post(0, [listener, placement, end] {
            if (!listener) return;
            if (end == AdPresenter::End::Failed)
                listener->OnShowFailed(placement, "the ad could not be played");
            else
                listener->OnShowComplete(placement, end == AdPresenter::End::Watched ? AdShowCompletion::Completed
                                                                                     : AdShowCompletion::Skipped);
        });
    };
    if (!presenter_->present(played->creative, cb)) {
        showing_.reset();
        ping(played->collected.errors, VastProblemDisplaying);
        timers_.post(0, [listener, placement] {
            if (listener) listener->OnShowFailed(placement, "the ad could not be opened");
        });
        return;
    }
    // Sent only after present has accepted the ad, so one that could not be opened is not counted
    // as an impression.
    ping(played->collected.impressions);
    track(*played, "creativeView");
    track(*played, "start");
    timers_.post(0, [listener, placement] {
        if (listener) listener->OnShowStart(placement);
    });
}

std::string VastAdService::cachePathFor(const std::string& url, const std::string& type) const {
    // FNV-1a of the address: the same creative is downloaded once.
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : url) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char name[32];
    // All 64 bits are printed as 16 hex digits with leading zeros, which fits name together with
    // the terminator.
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(h));
    // step asks pickMedia for webm and mp4 alone, so whatever is not mp4 is named .webm.
    const char* ext = type == "video/mp4" ? ".mp4" : ".webm";
    return cacheDir_ + "/ads/" + name + ext;
}

void VastAdService::loadBanner(const std::string& placement, std::function<void()> onLoaded,
                               std::function<void(const std::string&)> onError) {
    // The banner has no slot of its own here; it is given the same timers_, which advance only in
    // update.
    banner_.load(timers_, settings_, placement, std::move(onLoaded), std::move(onError));
}

// The placement is ignored, since there is a single banner_ to show or hide.
void VastAdService::showBanner(const std::string&) { banner_.show(presenter_); }

void VastAdService::hideBanner() { banner_.hide(presenter_); }

}  // namespace qv
