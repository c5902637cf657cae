#pragma once

#include <map>
#include <string>
#include <vector>

namespace qv {

/// One playable file of a linear creative.
struct VastMediaFile {
    std::string url;
    std::string type;      // MIME type, e.g. "video/webm"
    std::string delivery;  // "progressive" or "streaming"
    int width = 0;
    int height = 0;
};

/// One <Ad> of a VAST document: an inline ad, or a wrapper that points at another document.
struct VastAd {
    bool wrapper = false;
    std::string adTagUri;  // wrappers only
    std::vector<std::string> impressions;
    std::vector<std::string> errors;
    std::map<std::string, std::vector<std::string>> tracking;  // event name -> addresses
    std::vector<std::string> clickTracking;
    std::string clickThrough;
    double duration = 0;      // seconds; 0 when not given
    double skipOffset = -1;   // seconds; < 0 when not skippable
    double skipPercent = -1;  // a skip offset given as a share of the duration, 0..100
    std::vector<VastMediaFile> mediaFiles;
};

/// VAST error codes the player reports through the <Error> addresses.
enum VastError {
    VastXmlParseError = 100,
    VastWrapperLimit = 302,
    VastNoAdsAfterWrapper = 303,
    VastMediaNotFound = 401,
    VastMediaTimeout = 402,
    VastNoSupportedMedia = 403,
    VastProblemDisplaying = 405,
    VastUndefinedError = 900,
};

/// A parsed VAST document (versions 2 to 4 read alike for what a linear player needs).
struct VastDocument {
    bool ok = false;
    int errorCode = 0;  // a VastError when !ok
    std::string error;
    std::string version;
    std::vector<std::string> documentErrors;  // top-level <Error> of an empty document
    std::vector<VastAd> ads;

    static VastDocument parse(const std::string& xml);

    /// "HH:MM:SS" or "HH:MM:SS.mmm" in seconds; < 0 when malformed.
    static double parseTime(const std::string& text);

    /// The best file for a portrait 1080x1920 player among progressive files of the given
    /// types (in order of preference); nullptr when none fits.
    static const VastMediaFile* pickMedia(const VastAd& ad, const std::vector<std::string>& types);

    /// Fills the [ERRORCODE] and [CACHEBUSTING] macros of a tracking address.
    static std::string expandMacros(const std::string& url, int errorCode, unsigned cacheBuster);
};

}  // namespace qv
