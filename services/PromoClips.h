#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qv {

/// Where the game's own video clips are: the house ads and the cross-promotion videos, one
/// folder per language ("EN", "GR") holding the same clips in the same order. They are recorded
/// by the game itself from fixed runs when it is built.
struct PromoClips {
    /// QUORVEL_CLIPS_DIR when set; else the installed share/quorvel/clips beside the binary;
    /// else the build tree's.
    static std::filesystem::path dir();
    /// The clips of one language ("EN" or "GR"), sorted by name; empty when there are none.
    static std::vector<std::string> list(const std::string& language);
};

}  // namespace qv
