#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/AdService.h"
#include "platform/services/AdSettings.h"
#include "platform/services/AdTimers.h"
#include "platform/services/HouseBanner.h"
#include "platform/services/Http.h"
#include "platform/services/VastDocument.h"

namespace qv {

/// Video ads from a VAST ad server: a placement's load fetches the document (following
/// wrappers), picks a playable file, downloads it into the cache and reports it loaded; a show
/// plays it through the presenter and fires the impression, start, quartile, complete, skip and
/// error addresses. All network work runs on the HTTP client's worker threads; this class is
/// driven from the main thread by `update`, which is where every answer is delivered.
///
/// VAST serves video only, so the banner is the house strip, as with the offline service.
class VastAdService final : public AdService {
public:
    VastAdService(AdSettings settings, AdPresenter* presenter, std::string cacheDir);

    std::string providerName() const override { return "vast"; }
    bool isInitialized() const override { return initialized_; }
    void initialize(const std::string& gameId, bool testMode, AdListener* listener) override;
    void load(const std::string& placement, AdListener* listener) override;
    void show(const std::string& placement, AdListener* listener) override;
    void setBannerPositionBottomCenter() override {}
    void loadBanner(const std::string& placement, std::function<void()> onLoaded,
                    std::function<void(const std::string&)> onError) override;
    void showBanner(const std::string& placement) override;
    void hideBanner() override;
    void update(double seconds) override;
    const AdCreative* showing() const override { return showing_ ? &*showing_ : nullptr; }

    /// Wrappers followed before a chain counts as too deep (VAST error 302).
    static constexpr int kMaxWrappers = 5;
    /// Tracking requests still in flight (tests wait for them).
    std::size_t pendingPings() const { return pings_.size(); }

private:
    struct Slot {
        enum class Stage { Idle, Fetching, Downloading, Ready } stage = Stage::Idle;
        AdListener* listener = nullptr;
        int wrappers = 0;
        std::shared_ptr<HttpRequest> request;
        VastAd collected;  // tracking merged over the wrapper chain; media of the inline ad
        AdCreative creative;
    };

    void step(const std::string& placement, Slot& slot);
    void fail(const std::string& placement, Slot& slot, int vastError, const std::string& why);
    void ping(const std::vector<std::string>& urls, int errorCode = 0);
    void track(const Slot& slot, const std::string& event);
    std::string cachePathFor(const std::string& url, const std::string& type) const;

    AdSettings settings_;
    AdPresenter* presenter_;
    std::string cacheDir_;
    AdTimers timers_;
    bool initialized_ = false;
    std::map<std::string, Slot> slots_;
    std::optional<AdCreative> showing_;
    std::vector<std::shared_ptr<HttpRequest>> pings_;
    HouseBanner banner_;
    unsigned cacheBuster_ = 1;
};

}  // namespace qv
