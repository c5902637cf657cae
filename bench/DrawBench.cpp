// Drawing a frame of the game on SDL's software renderer at the window's size (540 x 960):
//
//   BM_DrawFull/0|1      the whole scene drawn every frame (the idle map / a level in play)
//   BM_DrawKept/0|1      the kept picture: the frame recorded, compared and only what changed
//                        drawn again; counters: share of the pixels redrawn, commands a frame

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/AutoPlayer.h"
#include "app/Scenes.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/io/Prefs.h"
#include "platform/io/Resources.h"
#include "platform/io/Storage.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/RetainedFrame.h"
#include "platform/render/SdlPainter.h"
#include "services/GameServicesInit.h"
#include "state/DataHolder.h"

namespace qv {
namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kW = 540, kH = 960;

// A game whose Context holds plain pointers to the members here, so the engine that uses it must
// go before they do. Storage and prefs are built in the constructor body because the folder has to
// be emptied first.
struct DrawGame {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "quorvel-bench-draw";
    ManualClock clock{*DateTime::parse("2026-12-23T12:00:00")};
    Random random{3};
    Input input;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<Prefs> prefs;
    Resources resources;
    Context ctx;
    std::unique_ptr<Engine> engine;

    explicit DrawGame(bool level) {
        std::filesystem::remove_all(dir);
        storage = std::make_unique<Storage>(dir / "data", dir / "cache");
        prefs = std::make_unique<Prefs>(*storage);
        ctx.clock = &clock;
        ctx.random = &random;
        ctx.input = &input;
        ctx.storage = storage.get();
        ctx.prefs = prefs.get();
        ctx.resources = &resources;
        DataHolder::reset();
        DataHolder::configure(ctx);
        GameServicesInit::reset();
        DataHolder::DataLight().hasAcceptedOneShotPP = true;
        engine = std::make_unique<Engine>(ctx);
        engine->registerScene("MainMenu", [](Context& c) { return buildMainMenuScene(c); });
        engine->loadScene("MainMenu");
        // The map's entrance is over by then.
        for (int i = 0; i < 400; ++i) engine->frame(kDt);
        if (level) {
            AutoPlayer::StartLevel(2);
            // 200 steps of 1/60 s are about 3.3 s of play, kept out of the timing because the
            // constructor runs before the benchmark loop.
            for (int i = 0; i < 200; ++i) engine->frame(kDt);
        }
    }
    ~DrawGame() {
        // The engine goes first, while the Context and the shared data its scenes use still exist;
        // only then is the static DataHolder reset for the next game.
        engine.reset();
        DataHolder::reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_DrawFull(benchmark::State& state) {
    DrawGame game(state.range(0) == 1);
    OffscreenTarget target(kW, kH);
    // Stepping the game and drawing it are timed together, as in BM_DrawKept, so the two results
    // differ by their drawing paths.
    for (auto _ : state) game.engine->frame(kDt, [&](Scene& s) { target.render(s); });
}
BENCHMARK(BM_DrawFull)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DrawKept(benchmark::State& state) {
    DrawGame game(state.range(0) == 1);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        // The inner block ends the lives of the painter and the kept frame before the renderer
        // they draw with is destroyed.
        SdlPainter painter(renderer, &OffscreenTarget::defaultFonts());
        RetainedFrame kept(painter, SDL_PIXELFORMAT_RGBA32);
        Renderer colors;
        double redrawn = 0, commands = 0, presented = 0;
        for (auto _ : state) {
            game.engine->frame(kDt, [&](Scene& s) {
                // A false result skips the copy and is not counted as presented; the pixel and
                // command sums below still take in that frame.
                if (kept.update(s, colors, kW, kH)) {
                    kept.copyToTarget();
                    presented += 1;
                }
            });
            redrawn += static_cast<double>(kept.redrawnPixels());
            commands += static_cast<double>(kept.commands());
        }
        // Read after the loop, so it shows what the kept frame holds after the last iteration;
        // setting the variable to anything, even empty, turns the printout on.
        if (std::getenv("QV_DRAW_REGIONS"))
            for (const PixelRect& r : kept.regions())
                std::printf("region %d,%d %dx%d\n", r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        const double n = static_cast<double>(state.iterations());
        // Average per frame over the window's 518400 pixels: 51840 redrawn pixels a frame give
        // 0.1.
        state.counters["redrawn_share"] = redrawn / n / (kW * kH);
        state.counters["commands"] = commands / n;
        state.counters["presented_share"] = presented / n;
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_DrawKept)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
