#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qv {

/// Whether an app the game can share to is installed, asked by its Android package name.
class InstalledApps {
public:
    virtual ~InstalledApps() = default;
    virtual bool isInstalled(const std::string& packageName) const = 0;
};

/// Asks the desktop's application entries (the XDG .desktop files, Flatpak's exports included):
/// an app counts as installed when one of its known desktop ids has an entry that is not hidden.
class XdgInstalledApps final : public InstalledApps {
public:
    /// dirs empty: $XDG_DATA_HOME and $XDG_DATA_DIRS (their defaults too) and Flatpak's exports,
    /// each with "applications" under it.
    explicit XdgInstalledApps(std::vector<std::filesystem::path> dirs = {});
    bool isInstalled(const std::string& packageName) const override;
    static std::vector<std::filesystem::path> defaultDirs();

    /// Desktop ids per package name (a setting).
    std::map<std::string, std::vector<std::string>> desktopIds{
        {"com.facebook.katana", {"facebook.desktop", "com.facebook.Facebook.desktop"}},
        {"com.instagram.android", {"instagram.desktop", "com.instagram.Instagram.desktop"}},
        {"com.twitter.android", {"twitter.desktop", "x.desktop", "com.twitter.Twitter.desktop"}},
    };

private:
    std::vector<std::filesystem::path> dirs_;
};

/// A fixed set (headless runs, tests).
class FixedInstalledApps final : public InstalledApps {
public:
    bool isInstalled(const std::string& packageName) const override { return installed.count(packageName) != 0; }
    std::set<std::string> installed;
};

}  // namespace qv
