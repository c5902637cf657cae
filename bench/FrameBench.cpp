/*
 * Times single engine frames of the boot splash and of the main menu, with no drawing callback.
 * Each benchmark builds its own game, loads a scene by its registered name and steps it a little
 * before timing starts. The game state behind DataHolder is static, so it is reset both before a
 * game is set up and after its engine is gone.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/Scenes.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/io/Prefs.h"
#include "platform/io/Resources.h"
#include "platform/io/Storage.h"
#include "services/GameServicesInit.h"
#include "state/DataHolder.h"

namespace qv {
namespace {

/// A headless game on a throw-away data dir, stepped frame by frame.
struct BenchGame {
    // Declaration order matters from here: storage is built from dir, and prefs from storage.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "quorvel-bench-frames";
    ManualClock clock{*DateTime::parse("2026-12-23T12:00:00")};
    Random random{1};
    Input input;
    Storage storage{dir / "data", dir / "cache"};
    Prefs prefs{storage};
    Resources resources;
    Context ctx;
    std::unique_ptr<Engine> engine;

    BenchGame() {
        ctx.clock = &clock;
        ctx.random = &random;
        ctx.input = &input;
        ctx.storage = &storage;
        ctx.prefs = &prefs;
        ctx.resources = &resources;
        DataHolder::reset();
        DataHolder::configure(ctx);
        GameServicesInit::reset();
        engine = std::make_unique<Engine>(ctx);
        engine->registerScene("Boot", [](Context& c) { return buildBootScene(c); });
        engine->registerScene("MainMenu", [](Context& c) { return buildMainMenuScene(c); });
    }
    ~BenchGame() {
        engine.reset();
        DataHolder::reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_BootFrame(benchmark::State& state) {
    BenchGame g;
    g.engine->loadScene("Boot");
    g.engine->frame(1 / 60.f);
    // Keep stepping inside the splash: reload it before its controller starts the main scene's
    // background load (1 s in), so only splash frames are measured.
    long long n = 0;
    for (auto _ : state) {
        // A reload is followed by one untimed frame and 50 timed ones (n = 50 to 99), so the
        // splash reaches 51/60 = 0.85 s, short of the 1 s mark.
        if (++n % 50 == 0) {
            state.PauseTiming();
            g.engine->loadScene("Boot");
            g.engine->frame(1 / 60.f);
            state.ResumeTiming();
        }
        g.engine->frame(1 / 60.f);
    }
}
BENCHMARK(BM_BootFrame);

void BM_MainMenuFrame(benchmark::State& state) {
    BenchGame g;
    g.engine->loadScene("MainMenu");
    // Ten untimed frames keep the cost of loading and starting the scene out of the result.
    for (int i = 0; i < 10; ++i) g.engine->frame(1 / 60.f);
    for (auto _ : state) g.engine->frame(1 / 60.f);
}
BENCHMARK(BM_MainMenuFrame);

}  // namespace
}  // namespace qv
