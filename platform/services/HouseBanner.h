#pragma once

#include <functional>
#include <string>

#include "platform/services/AdService.h"
#include "platform/services/AdSettings.h"
#include "platform/services/AdTimers.h"

namespace qv {

/// The house banner strip, the same for both ad services (an ad server serves video only): a
/// load that takes `loadSeconds` and is filled as the settings say, shown through the presenter.
class HouseBanner {
public:
    /// The banner text the strip shows: the maker's other word game.
    static constexpr const char* kText = "Mintavel \u2605 word game";

    void load(AdTimers& timers, const AdSettings& settings, const std::string& placement,
              std::function<void()> onLoaded, std::function<void(const std::string&)> onError) {
        const bool filled = settings.filled(placement);
        timers.post(settings.loadSeconds, [this, filled, onLoaded, onError] {
            loaded_ = filled;
            if (filled) {
                if (onLoaded) onLoaded();
            } else if (onError) {
                onError("no fill");
            }
        });
    }
    void show(AdPresenter* presenter) const {
        if (loaded_ && presenter) presenter->banner(true, kText);
    }
    void hide(AdPresenter* presenter) const {
        if (presenter) presenter->banner(false, kText);
    }

private:
    bool loaded_ = false;
};

}  // namespace qv
