/*
 * Turns the command line into a filled Options and works out the data and cache directories from
 * it. parseOptions walks the arguments once, left to right, and returns at the first bad one with
 * the error set and the options as read so far, so a caller must look at the error first. Rules
 * that join two options wait until the walk is over. The directory functions take the finished
 * Options and only compose paths; they create nothing on disk.
 */
#include "app/Options.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace qv {

namespace {
bool parseInteger(const std::string& s, long long lo, long long hi, long long& out) {
    // Digits only (one leading minus at most): strtoll alone would take " 5" and "+5".
    const size_t first = !s.empty() && s[0] == '-' ? 1 : 0;
    // The size test catches "" (first is 0) and a lone "-" (first is 1): in both,
    // find_first_not_of finds no wrong character and would let them through.
    if (s.size() == first || s.find_first_not_of("0123456789", first) != std::string::npos) return false;
    char* end = nullptr;
    // strtoll reports overflow through errno but never clears it, so a leftover value would make a
    // good number look bad. 9223372036854775808 sets ERANGE and is refused even where hi is the
    // largest long long.
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// A variable that is set but empty counts as unset, which sends the callers to their fallback.
// getenv returns null for an unset name, so the pointer is tested before it is read.
std::string envOr(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : "";
}
}  // namespace

std::string usageText() {
    return "usage: quorvel [options]\n"
           "  --data-dir DIR      save files and preferences (default: $XDG_DATA_HOME/quorvel)\n"
           "  --cache-dir DIR     temporary files such as the share image (default: $XDG_CACHE_HOME/quorvel)\n"
           "  --headless          no window and no audio device; fixed frame time 1/60 s\n"
           "  --frames N          run N frames, then exit 0\n"
           "  --screenshot FILE   after the run, render the screen offscreen to FILE (PNG)\n"
           "  --seed N            seed the game's random source\n"
           "  --now STAMP         start the local clock at yyyy-MM-ddTHH:mm:ss\n"
           "  --script FILE       drive input from FILE (see README)\n"
           "  --report FILE       on exit, write a JSON summary of the game to FILE\n"
           "  --level N           open level N (1-based) directly\n"
           "  --autoplay N        win the next N levels by tapping the balls, then exit\n"
           "  --autoplay-helps    with --autoplay: also use each help once a level while it can act\n"
           "  --record FILE       write what the run shows to FILE (.webm VP9/VP8 or .mp4 H.264, with sound)\n"
           "  --record-scale F    picture size of the recording: the canvas times F (0.1 to 2, default 1)\n"
           "  --record-fps N      frame rate of the recording: 30 (default) or 60\n"
           "  --trailer LEVEL     footage capture: a hand at the pointer, space starts LEVEL; never the player's "
           "saves\n"
           "  --trailer-lang L    with --trailer: force the language, EN or GR\n"
           "  --deliver-reminders show the reminder that is due now, then exit (the reminders' timer runs it)\n"
           "  --export-save FILE  write the whole save (records, preference keys, settings) to FILE, then exit\n"
           "  --import-save FILE  check FILE and make it the save (the current one kept as *.before-import)\n"
           "  --version           print the version\n"
           "  --help, -h          print this help\n";
}

OptionsResult parseOptions(const std::vector<std::string>& args) {
    OptionsResult r;
    Options& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value of option a and moves i onto it, so the loop's own
        // ++i goes on to the following option. Whatever stands there is taken, even a word with
        // dashes: "--report --headless" names a report file "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                r.error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--deliver-reminders") {
            o.deliverReminders = true;
        } else if (a == "--export-save") {
            if (!value(o.exportSave)) return r;
        } else if (a == "--import-save") {
            if (!value(o.importSave)) return r;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return r;
        } else if (a == "--cache-dir") {
            if (!value(o.cacheDir)) return r;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return r;
        } else if (a == "--script") {
            if (!value(o.script)) return r;
        } else if (a == "--report") {
            if (!value(o.report)) return r;
        } else if (a == "--frames") {
            if (!value(v)) return r;
            if (!parseInteger(v, 0, kMaxFrames, n)) {
                r.error = "option --frames: expected a whole number of frames from 0 to " + std::to_string(kMaxFrames) +
                          ", got " + v;
                return r;
            }
            o.frames = n;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            if (!parseInteger(v, 0, std::numeric_limits<long long>::max(), n)) {
                r.error = "option --seed: not a non-negative whole number: " + v;
                return r;
            }
            o.seed = static_cast<unsigned long long>(n);
        } else if (a == "--now") {
            if (!value(v)) return r;
            // A stamp that cannot be read leaves now empty, the same state as when the option was
            // not given, so it has to be refused here or it would go unnoticed.
            o.now = DateTime::parse(v);
            if (!o.now) {
                r.error = "option --now: expected yyyy-MM-ddTHH:mm:ss, got " + v;
                return r;
            }
        } else if (a == "--level") {
            if (!value(v)) return r;
            if (!parseInteger(v, 1, 1000, n)) {
                r.error = "option --level: expected a level from 1 to 1000, got " + v;
                return r;
            }
            o.level = static_cast<int>(n);
        } else if (a == "--autoplay-helps") {
            o.autoplayHelps = true;
        } else if (a == "--autoplay") {
            if (!value(v)) return r;
            if (!parseInteger(v, 1, 1000, n)) {
                r.error = "option --autoplay: expected a number of levels from 1 to 1000, got " + v;
                return r;
            }
            o.autoplay = static_cast<int>(n);
        } else if (a == "--trailer") {
            if (!value(v)) return r;
            if (!parseInteger(v, 1, 1000, n)) {
                r.error = "option --trailer: expected a level from 1 to 1000, got " + v;
                return r;
            }
            o.trailer = static_cast<int>(n);
        } else if (a == "--trailer-lang") {
            if (!value(v)) return r;
            if (v != "EN" && v != "GR") {
                r.error = "option --trailer-lang: expected EN or GR, got " + v;
                return r;
            }
            // EN is stored as 0, so whether a language was given must be asked of the optional
            // itself, not of the number in it.
            o.trailerLang = v == "EN" ? 0 : 1;
        } else if (a == "--record") {
            if (!value(o.record)) return r;
        } else if (a == "--record-scale") {
            if (!value(v)) return r;
            char* end = nullptr;
            const double f = std::strtod(v.c_str(), &end);
            // The end test refuses "1.5x", and also "abc", where strtod converts nothing and
            // leaves end at the start. Writing the range as a negated test refuses "nan" too:
            // strtod accepts that word, and both comparisons with it are false.
            if (*end != '\0' || !(f >= 0.1 && f <= 2)) {
                r.error = "option --record-scale: expected a scale from 0.1 to 2, got " + v;
                return r;
            }
            o.recordScale = static_cast<float>(f);
        } else if (a == "--record-fps") {
            if (!value(v)) return r;
            if (v != "30" && v != "60") {
                r.error = "option --record-fps: expected 30 or 60, got " + v;
                return r;
            }
            o.recordFps = v == "30" ? 30 : 60;
        } else {
            r.error = "unknown option: " + a + " (see --help)";
            return r;
        }
    }
    // Checked after the walk so that order does not matter: "--trailer-lang GR --trailer 5"
    // passes. If both rules are broken, the second message replaces the first.
    if (!o.exportSave.empty() && !o.importSave.empty()) r.error = "options --export-save and --import-save go alone";
    if (o.trailerLang && !o.trailer) r.error = "option --trailer-lang needs --trailer";
    return r;
}

std::string defaultDataDir() {
    std::string base = envOr("XDG_DATA_HOME");
    if (base.empty()) base = envOr("HOME") + "/.local/share";
    return base + "/quorvel";
}

std::string defaultCacheDir() {
    std::string base = envOr("XDG_CACHE_HOME");
    if (base.empty()) base = envOr("HOME") + "/.cache";
    return base + "/quorvel";
}

}  // namespace qv

namespace qv {

std::string dataDirFor(const Options& options) {
    if (options.dataDir.empty()) return defaultDataDir();
    std::error_code ec;
    const auto dir = std::filesystem::absolute(options.dataDir, ec);
    // If the absolute path cannot be worked out, ec is set and the path is used as given.
    // lexically_normal tidies the text without looking at the disk: from /work, "a/../b" becomes
    // "/work/b".
    return (ec ? std::filesystem::path(options.dataDir) : dir).lexically_normal().string();
}

std::string cacheDirFor(const Options& options) {
    if (!options.cacheDir.empty()) return options.cacheDir;
    if (options.dataDir.empty()) return defaultCacheDir();
    std::filesystem::path p(dataDirFor(options));
    // A trailing slash survives normalising and leaves an empty filename, so it is dropped first:
    // "/tmp/run1/" gives "/tmp/run1-cache". Without this step the cache would be
    // "/tmp/run1/-cache", inside the data dir.
    if (p.filename().empty()) p = p.parent_path();
    return (p.parent_path() / (p.filename().string() + "-cache")).string();
}

}  // namespace qv
