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

#include "BenchGame.h"
#include "app/AutoPlayer.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/RetainedFrame.h"
#include "platform/render/SdlPainter.h"

namespace qv {
namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kW = 540, kH = 960;

struct DrawGame : BenchGame {
    explicit DrawGame(bool level) : BenchGame("draw", 3) {
        // The map's entrance is over by then.
        frames(400);
        if (level) {
            AutoPlayer::StartLevel(2);
            frames(200);
        }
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
