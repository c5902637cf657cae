#include "app/App.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/Game.h"
#include "app/Options.h"
#include "app/Script.h"

namespace qv {

int runApp(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    OptionsResult parsed = parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "quorvel: %s\n", parsed.error.c_str());
        return 2;
    }
    const Options& o = parsed.options;
    if (o.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::puts("quorvel " QV_VERSION);
        return 0;
    }
    std::vector<ScriptEvent> events;
    if (!o.script.empty()) {
        std::ifstream in(o.script);
        if (!in) {
            std::fprintf(stderr, "quorvel: --script: cannot read %s\n", o.script.c_str());
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        ScriptResult script = parseScript(text.str(), o.script);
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
    Game game(o, std::move(events));
    return game.run();
}

}  // namespace qv
