#pragma once

#include <string>

namespace qv {

/// Addresses of outside parties used by sharing and the feedback mail. They are settings: a
/// build for another maker or store changes them here (or the scene overrides a component's copy).
struct ServiceSettings {
    std::string supportAddress = "support@brambleroo.com";
    std::string gameLinkiOS = "https://apps.apple.com/app/quorvel/id1500000000";
    std::string gameLinkAndroid = "https://play.google.com/store/apps/details?id=com.brambleroo.quorvel";
};

}  // namespace qv
