#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "app/Scenes.h"
#include "economy/WheelOfFortune.h"
#include "menu/GameManager_MainMenu.h"
#include "platform/audio/SilentAudioOut.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/io/Prefs.h"
#include "platform/io/Resources.h"
#include "platform/io/Storage.h"
#include "services/GameServicesInit.h"
#include "state/DataHolder.h"

// Counts the allocations made on this thread while counting is on (the benchmark binary's
// allocator: everything else allocates as usual).
namespace {
thread_local bool gCounting = false;
thread_local long long gAllocations = 0;
}  // namespace

// The replacements pair malloc with free themselves; GCC's pairing check cannot see that through
// the inlined calls of the standard library.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    if (gCounting) ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace qv {
namespace {

// The prize wheel's frame update while it turns, on the whole main scene with its turning sound
// on a silent output. It must allocate nothing: the run fails if a turning frame allocates.
void BM_WheelTurningFrame(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quorvel-bench-wheel";
    ManualClock clock{*DateTime::parse("2026-12-23T12:00:00")};
    Random random{1};
    Input input;
    Storage storage{dir / "data", dir / "cache"};
    Prefs prefs{storage};
    Resources resources;
    SilentAudioOut audio;
    Context ctx;
    ctx.clock = &clock;
    ctx.random = &random;
    ctx.input = &input;
    ctx.storage = &storage;
    ctx.prefs = &prefs;
    ctx.resources = &resources;
    ctx.audio = &audio;
    DataHolder::reset();
    DataHolder::configure(ctx);
    GameServicesInit::reset();
    {
        SeriaDataHeavy heavy;
        heavy.levelsAndStarsCompleted.assign(30, 3);
        DataHolder::SetDataHeavy(heavy);
        DataHolder::DataLight().hasAcceptedOneShotPP = true;
        auto engine = std::make_unique<Engine>(ctx);
        engine->registerScene("MainMenu", [](Context& c) { return buildMainMenuScene(c); });
        engine->loadScene("MainMenu");
        for (int i = 0; i < 60; ++i) engine->frame(1 / 60.f);
        WheelOfFortune& wheel = *engine->scene()->find("GameManager_MainMenu")->get<GameManager_MainMenu>()->wOFS;

        // The counter counts: a vector's buffer is one allocation.
        {
            gCounting = true;
            std::vector<int> probe(100);
            benchmark::DoNotOptimize(probe.data());
            gCounting = false;
            if (gAllocations == 0) state.SkipWithError("the allocation counter counts nothing");
            gAllocations = 0;
        }
        long long frames = 0, allocations = 0;
        for (auto _ : state) {
            // A new spin before this one would end (its end pays and saves, which is not a
            // turning frame).
            if (!wheel.isSpinning || wheel.yRotation <= wheel.totalDegrees + wheel.preStop + 1) {
                state.PauseTiming();
                wheel.isSpinning = false;
                wheel.timesSpinned = 0;
                wheel.Spin(true);
                state.ResumeTiming();
            }
            const long long before = gAllocations;
            gCounting = true;
            wheel.CustomUpdate();
            gCounting = false;
            allocations += gAllocations - before;
            ++frames;
        }
        state.counters["allocations_per_frame"] =
            benchmark::Counter(frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0);
        if (allocations > 0) state.SkipWithError("the wheel's turning frame allocated");
    }
    DataHolder::reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WheelTurningFrame);

}  // namespace
}  // namespace qv
