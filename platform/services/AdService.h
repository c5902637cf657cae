#pragma once

#include <functional>
#include <string>

namespace qv {

/// How a shown advertisement ended, as the advertising networks report it.
enum class AdShowCompletion { Completed, Skipped, Unknown };

/// The advertising service's answers. Every call arrives on the main thread, from
/// `AdService::update`, never from inside the call that caused it.
class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void OnInitializationComplete() {}
    virtual void OnInitializationFailed(const std::string& message) { (void)message; }
    virtual void OnAdLoaded(const std::string& placement) { (void)placement; }
    virtual void OnAdFailedToLoad(const std::string& placement, const std::string& message) {
        (void)placement;
        (void)message;
    }
    virtual void OnShowStart(const std::string& placement) { (void)placement; }
    virtual void OnShowClick(const std::string& placement) { (void)placement; }
    virtual void OnShowComplete(const std::string& placement, AdShowCompletion state) {
        (void)placement;
        (void)state;
    }
    virtual void OnShowFailed(const std::string& placement, const std::string& message) {
        (void)placement;
        (void)message;
    }
};

/// A video creative ready to be played: a local file and the rules of its playback.
struct AdCreative {
    std::string placement;
    std::string mediaFile;   // a local path the video player can open
    double duration = 0;     // seconds, as the ad declares it (0: unknown, the clip's own)
    double skipOffset = -1;  // seconds after which the viewer may close it; < 0: only at the end
    std::string clickThrough;
    std::string provider;  // "house" or "vast"
};

/// Plays a creative full-screen and reports back. The game's ad screen implements it; the
/// service stays free of any scene code.
class AdPresenter {
public:
    /// How a presentation ended: watched to the end, closed early, or it could not play.
    enum class End { Watched, Closed, Failed };
    struct Callbacks {
        std::function<void(double seconds, double duration)> progress;
        std::function<void()> clicked;
        std::function<void(End)> finished;
    };
    virtual ~AdPresenter() = default;
    /// Starts showing; false when the creative cannot be played at all.
    virtual bool present(const AdCreative& creative, Callbacks callbacks) = 0;
    /// Shows or hides the banner strip (bottom centre).
    virtual void banner(bool visible, const std::string& text) = 0;
};

/// The advertising service as the game uses it: initialise, load a placement, show it, and a
/// banner at the bottom centre.
class AdService {
public:
    virtual ~AdService() = default;
    virtual std::string providerName() const = 0;
    virtual bool isInitialized() const = 0;
    virtual void initialize(const std::string& gameId, bool testMode, AdListener* listener) = 0;
    virtual void load(const std::string& placement, AdListener* listener) = 0;
    virtual void show(const std::string& placement, AdListener* listener) = 0;
    virtual void setBannerPositionBottomCenter() = 0;
    virtual void loadBanner(const std::string& placement, std::function<void()> onLoaded,
                            std::function<void(const std::string&)> onError) = 0;
    virtual void showBanner(const std::string& placement) = 0;
    virtual void hideBanner() = 0;
    /// Runs on the main thread every frame: delivers finished work to the listeners.
    virtual void update(double seconds) = 0;
    /// The creative on screen, if any (for the run report).
    virtual const AdCreative* showing() const = 0;
};

}  // namespace qv
