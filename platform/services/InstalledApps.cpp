/*
 * Answers whether a package counts as installed by looking for desktop entry files, without
 * starting anything. The package name is mapped to candidate desktop ids, and each id is searched
 * through the directories in order until one holds it. That entry's text then decides, and the
 * first visible one ends the search with true.
 */
#include "platform/services/InstalledApps.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace qv {

namespace fs = std::filesystem;

namespace {

/// An entry that exists and is not switched off by Hidden=true or NoDisplay=true.
bool visibleEntry(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return false;
    std::string line;
    bool inEntry = false;
    while (std::getline(in, line)) {
        // Only lines under [Desktop Entry] count. A header such as [Desktop Action New] turns
        // inEntry off again, so a NoDisplay=true below it hides nothing.
        if (!line.empty() && line.front() == '[') inEntry = line == "[Desktop Entry]";
        if (!inEntry) continue;
        if (line == "Hidden=true" || line == "NoDisplay=true") return false;
    }
    return true;
}

}  // namespace

XdgInstalledApps::XdgInstalledApps(std::vector<fs::path> dirs)
    : dirs_(dirs.empty() ? defaultDirs() : std::move(dirs)) {}

std::vector<fs::path> XdgInstalledApps::defaultDirs() {
    std::vector<fs::path> out;
    const char* homeEnv = std::getenv("HOME");
    const fs::path home = homeEnv && *homeEnv ? homeEnv : ".";
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // The user's own directory goes first, so a Hidden=true entry there masks a system entry with
    // the same id.
    out.push_back((dataHome && *dataHome ? fs::path(dataHome) : home / ".local" / "share") / "applications");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::stringstream list(dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share");
    std::string d;
    while (std::getline(list, d, ':'))
        if (!d.empty()) out.push_back(fs::path(d) / "applications");
    out.push_back(home / ".local" / "share" / "flatpak" / "exports" / "share" / "applications");
    out.push_back("/var/lib/flatpak/exports/share/applications");
    return out;
}

bool XdgInstalledApps::isInstalled(const std::string& packageName) const {
    auto it = desktopIds.find(packageName);
    if (it == desktopIds.end()) return false;
    std::error_code ec;
    // The first directory holding an id decides for it, as the XDG lookup order says.
    for (const std::string& id : it->second)
        for (const fs::path& dir : dirs_) {
            const fs::path file = dir / id;
            if (!fs::exists(file, ec)) continue;
            if (visibleEntry(file)) return true;
            // Leaves only the directory loop: after a hidden twitter.desktop, x.desktop still gets
            // its turn.
            break;
        }
    return false;
}

}  // namespace qv
