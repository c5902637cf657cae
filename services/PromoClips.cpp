/*
 * Locates the clip folder and lists one language's videos from it. The list method asks dir again
 * on each call, so nothing is cached.
 */
#include "services/PromoClips.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#ifndef QV_CLIPS_DIR
#define QV_CLIPS_DIR ""
#endif

namespace qv {

std::filesystem::path PromoClips::dir() {
    std::error_code ec;
    // An empty variable counts as unset; any other value is returned without checking that the
    // folder exists.
    if (const char* env = std::getenv("QUORVEL_CLIPS_DIR"); env && *env) return env;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Drops the binary's name and then its folder: /usr/bin/game leads to
        // /usr/share/quorvel/clips.
        const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "quorvel" / "clips";
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
    return QV_CLIPS_DIR;
}

std::vector<std::string> PromoClips::list(const std::string& language) {
    std::vector<std::string> out;
    std::error_code ec;
    const std::filesystem::path folder = dir() / language;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file(ec) && (ext == ".webm" || ext == ".mp4")) out.push_back(e.path().string());
    }
    // Directory iteration has no fixed order; sorting makes an index mean the same clip in folders
    // with matching names.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace qv
