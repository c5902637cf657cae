#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/Context.h"
#include "platform/core/Random.h"
#include "platform/io/Prefs.h"
#include "platform/io/Storage.h"
#include "state/DataHolder.h"

namespace qv {
namespace {

/// A data dir of its own in the temp folder, with the store wired to it.
struct SaveBenchDir {
    SaveBenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir = pattern;
        storage = std::make_unique<Storage>(dir / "data", dir / "cache");
        prefs = std::make_unique<Prefs>(*storage);
        ctx.clock = &clock;
        ctx.random = &random;
        ctx.storage = storage.get();
        ctx.prefs = prefs.get();
        DataHolder::reset();
        DataHolder::configure(ctx);
        // A record of a player some way into the game.
        SeriaDataLight& d = DataHolder::DataLight();
        d.coins = 1234;
        d.zephName = {"ab01", "ab02", "cd03", "ef04"};
        d.zephTodayCount = {1, 0, 2, 1};
        d.zephTotalCount = {9, 4, 12, 7};
        d.zephCompleted = {"QW"};
        DataHolder::SaveLightData(false);
    }
    ~SaveBenchDir() {
        DataHolder::reset();
        prefs.reset();
        storage.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::filesystem::path dir;
    ManualClock clock{*DateTime::parse("2024-03-05T18:07:45")};
    Random random{1};
    std::unique_ptr<Storage> storage;
    std::unique_ptr<Prefs> prefs;
    Context ctx;
};

// What a save costs the frame it happens in: serialise, write a temp file, fsync, keep the
// backup, rename, fsync the dir (the preference keys are unchanged, so they are not rewritten).
void BM_LightSave(benchmark::State& state) {
    SaveBenchDir env;
    for (auto _ : state) {
        DataHolder::SaveLightData(false);
    }
}
BENCHMARK(BM_LightSave)->Unit(benchmark::kMicrosecond);

// First access at start-up: read the file, parse and validate every field.
void BM_LightLoad(benchmark::State& state) {
    SaveBenchDir env;
    for (auto _ : state) {
        DataHolder::LoadLightData("");
        benchmark::DoNotOptimize(DataHolder::DataLight().coins);
    }
}
BENCHMARK(BM_LightLoad)->Unit(benchmark::kMicrosecond);

// Serialising alone, without the disk.
void BM_LightSerialise(benchmark::State& state) {
    SaveBenchDir env;
    for (auto _ : state) benchmark::DoNotOptimize(DataHolder::DataLight().toJsonText());
}
BENCHMARK(BM_LightSerialise)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
