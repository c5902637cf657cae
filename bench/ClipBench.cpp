// A game frame while a clip plays full-screen, against the same frame without it: the whole
// engine frame (every component of the level map) and the offscreen drawing of the scene, the
// video surface's upload of each new picture and its draw included.
//
//   BM_FrameWithClip/CLIP/WIDTH   the scene drawn in full every frame (the painter of the
//                                 screenshots and the recorder); CLIP 0: the map alone, 1: the
//                                 house ad's clip over it (the game's own rewarded video, with
//                                 its sound decoded and played on a silent output); WIDTH 540
//                                 (the window's default size) or 1080 (the canvas)
//   BM_FrameWithClipKept/CLIP     the window's way at 540 x 960: the kept picture, only what
//                                 changed drawn again (the clip's rectangle at each new picture)
//
// Counter pictures_per_s: the clip's pictures shown for each second of game time (the clips
// have 30).
//
// The frames do not wait for the decoder, as in the window: a decoder that falls behind shows
// as fewer pictures a second, not as time.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "BenchGame.h"
#include "platform/audio/SilentAudioOut.h"
#include "platform/core/Scene.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/RetainedFrame.h"
#include "platform/render/SdlPainter.h"
#include "platform/services/Reachability.h"
#include "platform/video/VideoPlayer.h"
#include "services/AdManager.h"
#include "services/AdScreen.h"

namespace qv {
namespace {

constexpr float kDt = 1.f / 60.f;

/// What the clip's game runs on beyond a benchmark's defaults, made before the game starts.
struct ClipServices {
    // House ads that are ready at once.
    ClipServices() { setenv("QUORVEL_ADS", R"({"loadSeconds":0.1})", 1); }
    SilentAudioOut audio;
    FixedReachability network{true};
};

struct ClipGame : ClipServices, BenchGame {
    ClipGame()
        : BenchGame("clip", 3, [this](Context& c) {
              c.audio = &audio;
              c.reachability = &network;
              c.realTime = true;
          }) {
        frames(400);
    }

    AdScreen* screen() {
        Object* o = engine->scene()->find("AdScreen");
        return o ? o->get<AdScreen>() : nullptr;
    }
    /// Starts the rewarded video once one is loaded; false when none came.
    bool showClip() {
        AdScreen* s = screen();
        if (!s) return false;
        // Loads complete in real time too.
        for (int i = 0; i < 5000 && !DataHolder::rewardAdLoaded; ++i) {
            engine->frame(kDt);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!DataHolder::rewardAdLoaded || !DataHolder::adMS) return false;
        DataHolder::adMS->ShowRewardedAd();
        // The decoder prepares the clip in real time, as in the window.
        for (int i = 0; i < 5000 && !s->player().isPlaying(); ++i) {
            engine->frame(kDt);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return s->player().isPlaying();
    }
};

/// Runs `draw` after every frame of the game while the clip plays (and plays again).
template <class Draw>
void runFrames(benchmark::State& state, ClipGame& game, bool clip, Draw&& draw) {
    if (clip && !game.showClip()) {
        state.SkipWithError("no clip to play (the build records them into build/clips)");
        return;
    }
    AdScreen* screen = game.screen();
    std::uint64_t serial = 0;
    double pictures = 0, played = 0;
    for (auto _ : state) {
        game.engine->frame(kDt, draw);
        if (!clip) continue;
        const VideoPlayer& p = screen->player();
        played += kDt;
        if (p.picture().serial != serial) {
            serial = p.picture().serial;
            pictures += 1;
        }
        if (!screen->showing()) {
            // The clip ended: the next one starts outside the measured frames.
            state.PauseTiming();
            serial = 0;
            if (!game.showClip()) {
                state.SkipWithError("the next clip did not start");
                break;
            }
            state.ResumeTiming();
        }
    }
    if (clip && played > 0) state.counters["pictures_per_s"] = pictures / played;
}

void BM_FrameWithClip(benchmark::State& state) {
    const int w = static_cast<int>(state.range(1));
    ClipGame game;
    OffscreenTarget target(w, w * 16 / 9);
    runFrames(state, game, state.range(0) == 1, [&](Scene& s) { target.render(s); });
}
BENCHMARK(BM_FrameWithClip)
    ->ArgNames({"clip", "width"})
    ->Args({0, 540})
    ->Args({1, 540})
    ->Args({0, 1080})
    ->Args({1, 1080})
    ->Unit(benchmark::kMillisecond);

void BM_FrameWithClipKept(benchmark::State& state) {
    constexpr int kW = 540, kH = 960;
    ClipGame game;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        SdlPainter painter(renderer, &OffscreenTarget::defaultFonts());
        RetainedFrame kept(painter, SDL_PIXELFORMAT_RGBA32);
        Renderer colors;
        runFrames(state, game, state.range(0) == 1, [&](Scene& s) {
            if (kept.update(s, colors, kW, kH)) kept.copyToTarget();
        });
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
// Four seconds of a five-second clip: kept frames can be quick enough that a timed run would
// outlast the clip.
BENCHMARK(BM_FrameWithClipKept)->ArgName("clip")->Arg(0)->Arg(1)->Iterations(240)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
