#pragma once

#include <functional>
#include <map>
#include <optional>

#include "platform/services/AdService.h"
#include "platform/services/AdSettings.h"
#include "platform/services/AdTimers.h"
#include "platform/services/HouseBanner.h"

namespace qv {

/// The offline advertising service: the game's own clips stand in for the network's videos and
/// a house strip for its banner. Loads complete after `loadSeconds`; the settings decide fill
/// and failures, so every path of the game's ad handling can be seen and tested.
class HouseAdService final : public AdService {
public:
    /// `clipFor` names the clip file a placement plays (empty: no clip, the load fails).
    HouseAdService(AdSettings settings, AdPresenter* presenter, std::function<std::string(const std::string&)> clipFor);

    std::string providerName() const override { return "house"; }
    bool isInitialized() const override { return initialized_; }
    void initialize(const std::string& gameId, bool testMode, AdListener* listener) override;
    void load(const std::string& placement, AdListener* listener) override;
    void show(const std::string& placement, AdListener* listener) override;
    void setBannerPositionBottomCenter() override {}
    void loadBanner(const std::string& placement, std::function<void()> onLoaded,
                    std::function<void(const std::string&)> onError) override;
    void showBanner(const std::string& placement) override;
    void hideBanner() override;
    void update(double seconds) override { timers_.advance(seconds); }
    const AdCreative* showing() const override { return showing_ ? &*showing_ : nullptr; }

private:
    AdSettings settings_;
    AdPresenter* presenter_;
    std::function<std::string(const std::string&)> clipFor_;
    AdTimers timers_;
    bool initialized_ = false;
    bool initializing_ = false;
    std::map<std::string, std::string> ready_;  // placement -> clip
    std::optional<AdCreative> showing_;
    HouseBanner banner_;
};

}  // namespace qv
