#include "app/App.h"

#include <cstdio>
#include <cstdlib>

#include "app/DesktopServices.h"
#include "app/Game.h"
#include "app/Options.h"
#include "app/Script.h"
#include "app/TrailerMode.h"
#include "platform/core/Clock.h"
#include "platform/core/Wiring.h"
#include "platform/io/DataDirLock.h"
#include "platform/io/Storage.h"
#include "state/SaveTransfer.h"

namespace qv {

namespace {
/// A window can be shown: an X11 or Wayland display is named, or a video driver that draws on a
/// screen of its own (the console's kmsdrm, say) was chosen by hand.
bool displayAvailable() {
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (set("DISPLAY") || set("WAYLAND_DISPLAY")) return true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && *driver && std::string(driver) != "offscreen" && std::string(driver) != "dummy";
}
}  // namespace

int runApp(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    OptionsResult parsed = parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "quorvel: %s\n", parsed.error.c_str());
        return 2;
    }
    Options& o = parsed.options;
    if (o.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::puts("quorvel " QV_VERSION);
        return 0;
    }
    if (o.trailer) {
        // The capture mode's fabricated progress must never reach the player's saves.
        const TrailerDirs dirs = trailerDirs(o);
        if (!dirs.error.empty()) {
            std::fprintf(stderr, "quorvel: %s\n", dirs.error.c_str());
            return 2;
        }
        if (!dirs.note.empty()) std::fprintf(stderr, "quorvel: %s\n", dirs.note.c_str());
        o.dataDir = dirs.dataDir;
        o.cacheDir = dirs.cacheDir;
    }
    if (o.deliverReminders) return deliverRemindersCommand(o);
    std::vector<ScriptEvent> events;
    if (!o.script.empty()) {
        ScriptResult script = readScriptFile(o.script);
        if (!script.error.empty()) {
            std::fprintf(stderr, "quorvel: --script: %s\n", script.error.c_str());
            return 2;
        }
        events = std::move(script.events);
    }
    if (o.headless) {
        // No display and no sound card are needed; the screenshot renders offscreen.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    const bool saveCommand = !o.exportSave.empty() || !o.importSave.empty();
    if (!o.headless && !saveCommand && !displayAvailable()) {
        // Without one SDL would fall back to an offscreen window nobody sees, running forever.
        std::fprintf(stderr, "quorvel: no display: use --headless\n");
        return 2;
    }
    // The data dir is checked, and locked against a second copy, before anything reads or writes it.
    const std::string dataDir = dataDirFor(o);
    const std::string cacheDir = cacheDirFor(o);
    for (const auto& [what, dir] : {std::pair{"data dir", dataDir}, std::pair{"cache dir", cacheDir}}) {
        const std::string why = Storage::checkUsableDir(dir);
        if (!why.empty()) {
            std::fprintf(stderr, "quorvel: %s %s %s\n", what, dir.c_str(), why.c_str());
            return 2;
        }
    }
    DataDirLock lock(dataDir);
    if (!lock.held()) {
        std::fprintf(stderr, "quorvel: %s; only one copy may run on a data dir\n", lock.error().c_str());
        return 2;
    }
    if (saveCommand) {
        // The lock is held: no running game can write the save meanwhile.
        Storage storage(dataDir, cacheDir);
        const SaveTransfer::Result r = o.exportSave.empty() ? SaveTransfer::importFrom(storage, o.importSave)
                                                            : SaveTransfer::exportTo(storage, o.exportSave, QV_VERSION,
                                                                                     SystemClock().now().format());
        std::fprintf(r.ok ? stdout : stderr, "quorvel: %s\n", r.message.c_str());
        return r.ok ? 0 : 2;
    }
    try {
        Game game(o, std::move(events));
        game.context().storage->removeLeftovers();
        return game.run();
    } catch (const WiringError& e) {
        // A fault of this build of the game, not of the player's files or options.
        std::fprintf(stderr, "quorvel: internal error: %s\n", e.what());
        return 70;
    }
}

}  // namespace qv
