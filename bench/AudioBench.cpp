/*
 * Times the synthesis of the game's sounds in milliseconds: a complete install into a clip
 * library, each music loop on its own, and the effects one after another.
 */
#include <benchmark/benchmark.h>

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/SoundBank.h"

namespace {

// Everything the game synthesises at start-up (music on two threads, effects alongside).
void BM_SoundBankInstall(benchmark::State& state) {
    for (auto _ : state) {
        // Created inside the loop, so every pass fills an empty library and its construction and
        // destruction count towards the time.
        qv::ClipLibrary library;
        qv::SoundBank::Install(library);
        benchmark::DoNotOptimize(library.size());
    }
    state.SetLabel("all 17 effects and both music loops");
}
BENCHMARK(BM_SoundBankInstall)->Unit(benchmark::kMillisecond);

void BM_MusicLoop(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(qv::SoundBank::MakeMusic(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_MusicLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One iteration makes the full set, so the result is a total, not a time per effect.
void BM_AllEffects(benchmark::State& state) {
    for (auto _ : state)
        for (int i = 0; i < qv::SoundBank::kEffectCount; ++i) benchmark::DoNotOptimize(qv::SoundBank::MakeEffect(i));
}
BENCHMARK(BM_AllEffects)->Unit(benchmark::kMillisecond);

}  // namespace
