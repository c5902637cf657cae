#pragma once

#include <map>
#include <string>

namespace qv {

/// How the advertising service behaves, from a settings file (`ads.json` in the data dir, or
/// the file named by QUORVEL_ADS). Every field has a default; a file that cannot be read or
/// parsed leaves the defaults and says why in `problem`. The file, or QUORVEL_ADS:
///
///     { "provider": "house",            // "house" (offline, the default) or "vast"
///       "vastUrl": "https://ads.example/vast?placement={placement}",
///       "loadSeconds": 1.0,             // how long a load takes
///       "fill": { "rewardedVideo": true, "video": true, "inGameBanner": true },
///       "failShow": false,              // every show fails to start
///       "initFails": false,             // the start of the service fails
///       "interstitialSkipSeconds": 5,   // the forced ad can be closed after this long
///       "timeoutSeconds": 5 }           // network time-out of one request (vast)
struct AdSettings {
    std::string provider = "house";
    std::string vastUrl;
    double loadSeconds = 1.0;
    std::map<std::string, bool> fill;  // missing placement: filled
    bool failShow = false;
    bool initFails = false;
    double interstitialSkipSeconds = 5;
    double timeoutSeconds = 5;
    std::string problem;  // why the file was not taken, if it was not

    bool filled(const std::string& placement) const {
        auto it = fill.find(placement);
        return it == fill.end() || it->second;
    }
    /// The VAST provider when an ad-server address is set and asked for.
    bool useVast() const { return provider == "vast" && !vastUrl.empty(); }

    static AdSettings fromJson(const std::string& text);
    /// QUORVEL_ADS (a path, or the settings themselves when it starts with "{") wins over
    /// `dataDir`/ads.json; neither present: the defaults.
    static AdSettings load(const std::string& dataDir);
};

}  // namespace qv
