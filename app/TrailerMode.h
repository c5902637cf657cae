#pragma once

#include <string>

#include "app/Options.h"

namespace qv {

class Scene;

/// Where a trailer run keeps its saves. The capture mode fabricates progress that the next win
/// saves, so it never runs on the player's own data dir: without --data-dir it goes to a
/// scratch dir beside the cache (and says so); a --data-dir that is the player's is refused.
struct TrailerDirs {
    std::string dataDir;
    std::string cacheDir;
    /// What the player is told (the scratch dir in use); empty when a --data-dir was given.
    std::string note;
    /// Why the run cannot start; empty when it can.
    std::string error;
};
TrailerDirs trailerDirs(const Options& options);

/// Adds the capture mode to the main scene: a top-most root with the hand picture and the
/// ad_trailer component wired to the play field, the map and the languages.
void addTrailer(Scene& scene, const Options& options);

}  // namespace qv
