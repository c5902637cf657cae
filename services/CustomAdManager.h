#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

class Wiring;

class InstalledApps;
class Image;
class Object;
class UrlOpener;
class VideoPlayer;

/// A game of the same maker that our cross-promotion videos advertise: its two-letter code (as
/// in the clips' names), its package id in the stores and its desktop id on Linux. Settings.
struct PromoGame {
    std::string code;
    std::string packageId;
    std::string desktopId;
};

/// The cross-promotion videos: short clips of the maker's games that stand in for a rewarded
/// video now and then. Each is shown at most twice a day and twelve times in all; none for a
/// game that is installed or whose store page the player opened from a video. Closing or
/// following a video pays the rewards either way. The counts live in the light save record.
///
/// Clip names carry their identity: the first four characters are the video's key, the two
/// after the fifth the advertised game's code ("zp01_mt").
class CustomAdManager final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    static constexpr int MAX_TIMES_DISPLAY_AD_PER_DAY = 2;
    static constexpr int MAX_TIMES_DISPLAY_AD_FOREVER = 12;

    CustomAdManager();
    ~CustomAdManager() override;

    /// The clips (file paths), English and Greek in the same order and number.
    std::vector<std::string> zephVideoClipsEN;
    std::vector<std::string> zephVideoClipsGR;
    /// Backdrop colour per clip.
    std::vector<Color> zephBgColours;
    /// Index of the chosen clip, and of its entry in the stored lists.
    int randCustomAdDisplay = 0;
    int storeDataIndex = 0;
    /// The close and follow controls react.
    bool canCloseCustomAd = false;
    /// The screen the video plays on (hidden while none plays).
    Object* screen = nullptr;
    std::vector<PromoGame> games = {
        {"mt", "com.brambleroo.mintavel", "com.brambleroo.Mintavel"},
        {"qv", "com.brambleroo.quorvel", "com.brambleroo.Quorvel"},
        {"ks", "com.brambleroo.kwestly", "com.brambleroo.Kwestly"},
    };
    /// Where installed games are looked up (by package id); the desktop's application entries,
    /// under the games' desktop ids, unless set.
    InstalledApps* installedApps = nullptr;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate(float dt) override;

    bool CheckIfCustomAdIsAvailable() const;
    void LoadCustomAd();
    void ShowCustomAd(bool isRewardAd);
    void CloseCustomAd();
    void RedirectCustomAd();
    void CheckPackageAppIsPresent();

    /// The player of the videos (the engine's video player on this object).
    VideoPlayer& zephDisplay() { return *player_; }
    /// Seconds left of the video on show, or -1 when none plays.
    double secondsLeft() const;
    bool playing() const { return playing_; }

    /// Key and game code of an English clip's name.
    static std::string KeyOf(const std::string& clipPath);
    static std::string CodeOf(const std::string& clipPath);

private:
    void AllowCloseCustomAd();
    bool ShouldIgnoreCustomAdType(const std::string& type) const;
    void Prepared(bool ok);
    void Leave();
    int FindStoreEntry(int clip) const;

    std::unique_ptr<VideoPlayer> player_;
    bool registered_ = false;
    bool playing_ = false;
};

}  // namespace qv
