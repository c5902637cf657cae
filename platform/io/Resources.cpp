/*
 * Maps a resource name to a .json file under the root and reads it whole, checking the name's text
 * before the resolved path.
 */
#include "platform/io/Resources.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace qv {

namespace fs = std::filesystem;

bool Resources::isSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (const char c : name) {
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and
        // refused.
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

std::optional<std::string> Resources::loadText(std::string_view name) const {
    if (!isSafeName(name)) return std::nullopt;
    const fs::path file = root_ / (std::string(name) + ".json");
    std::error_code ec;
    // A symbolic link inside the content tree must not lead out of it either.
    const fs::path realRoot = fs::weakly_canonical(root_, ec);
    if (ec) return std::nullopt;
    const fs::path realFile = fs::weakly_canonical(file, ec);
    if (ec) return std::nullopt;
    // With root /c, a link to /d/x.json gives "../d/x.json" and is refused.
    const auto rel = realFile.lexically_relative(realRoot);
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;
    if (!fs::is_regular_file(realFile, ec)) return std::nullopt;
    std::ifstream in(realFile, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    // An empty file sets failbit on out, not badbit on in, so it loads as an empty string.
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

}  // namespace qv
