#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/DateTime.h"

namespace qv {

/// The longest run a command line or script may ask for: 10 million frames (46 hours at 60 fps).
inline constexpr long long kMaxFrames = 10'000'000;

/// The program's command line. Kept stable: outside scripts rely on it.
struct Options {
    std::string dataDir;   // empty: the XDG data dir
    std::string cacheDir;  // empty: beside the data dir
    bool headless = false;
    std::optional<long long> frames;
    std::string screenshot;
    std::optional<unsigned long long> seed;
    std::optional<DateTime> now;
    std::string script;
    std::string report;
    std::optional<int> level;        // 1-based shortcut into a level
    std::optional<int> autoplay;     // win this many levels, then exit
    bool autoplayHelps = false;      // the built-in player also uses the helps A, B and C
    std::string record;              // video file of the run (.webm or .mp4); empty: none
    float recordScale = 1;           // picture size = canvas size x scale
    int recordFps = 30;              // 30 or 60
    std::optional<int> trailer;      // the capture mode, jumping into this level (1-based)
    std::optional<int> trailerLang;  // the language it forces: 0 English, 1 Greek
    /// Show the due reminder and exit (the command the reminders' timer runs).
    bool deliverReminders = false;
    /// Write the whole save to this file, or make this file the save, then exit.
    std::string exportSave;
    std::string importSave;
    bool version = false;
    bool help = false;
};

struct OptionsResult {
    Options options;
    /// One line naming the option; empty when the command line is good.
    std::string error;
};

OptionsResult parseOptions(const std::vector<std::string>& args);
std::string usageText();

/// The data dir a run uses: --data-dir made absolute, or the XDG default.
std::string dataDirFor(const Options& options);
/// The cache dir a run uses: --cache-dir, or beside --data-dir as "DIR-cache", or the XDG default.
std::string cacheDirFor(const Options& options);

/// The data dir by the XDG rules: $XDG_DATA_HOME/quorvel, else ~/.local/share/quorvel.
std::string defaultDataDir();
/// The cache dir: $XDG_CACHE_HOME/quorvel, else ~/.cache/quorvel.
std::string defaultCacheDir();

}  // namespace qv
