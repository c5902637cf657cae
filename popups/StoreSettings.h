#pragma once

#include <string>

namespace qv {

/// Addresses that belong to outside parties: the maker's name in the Android store, this game's
/// package id and the game's page on the maker's web site. They are settings, so a build for
/// another store or maker changes them here (or the scene overrides the popup controller's copy).
struct StoreSettings {
    std::string developerName = "Brambleroo Games";
    std::string packageId = "com.brambleroo.quorvel";
    std::string webPage = "https://www.brambleroo.com/quorvel";

    static constexpr const char* kDeveloperLink = "market://developer?id=";
    static constexpr const char* kDetailsLink = "market://details?id=";

    /// "market://developer?id=" + the developer name, with spaces written as "+" as store links
    /// expect them.
    std::string developerPageLink() const {
        std::string name = developerName;
        for (char& c : name)
            if (c == ' ') c = '+';
        return kDeveloperLink + name;
    }
    std::string gamePageLink() const { return kDetailsLink + packageId; }

    /// The desktop has no handler for store links: a "market://" link becomes the store's web
    /// page (`storeWebPage` + what follows "market://"); any other link is kept.
    std::string storeWebPage = "https://play.google.com/store/apps/";
    std::string webLink(const std::string& link) const {
        const std::string market = "market://";
        if (link.rfind(market, 0) != 0) return link;
        return storeWebPage + link.substr(market.size());
    }
};

}  // namespace qv
