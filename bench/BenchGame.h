/*
 * Builds a complete game on a temporary directory and lets a benchmark advance it frame by frame.
 * The constructor fills the context with pointers to the struct's own members, configures the
 * static DataHolder from it, then creates the engine and loads the scene. DataHolder is shared by
 * the whole process, so one instance must be gone before the next is built.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/Scenes.h"
#include "platform/core/Clock.h"
#include "platform/core/Context.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/io/Prefs.h"
#include "platform/io/Resources.h"
#include "platform/io/Storage.h"
#include "services/GameServicesInit.h"
#include "state/DataHolder.h"

namespace qv {

/// The real main scene, headless, on a throw-away data dir, with the privacy prompt accepted.
/// `wire` adds to the context what a benchmark needs beyond the defaults, before the game starts.
struct BenchGame {
    std::filesystem::path dir;
    ManualClock clock{*DateTime::parse("2026-12-23T12:00:00")};
    Random random;
    Input input;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<Prefs> prefs;
    Resources resources;
    Context ctx;
    std::unique_ptr<Engine> engine;

    BenchGame(const std::string& name, std::uint64_t seed, const std::function<void(Context&)>& wire = {})
        : dir(std::filesystem::temp_directory_path() / ("quorvel-bench-" + name)), random(seed) {
        // A run that ended before its destructor leaves files under the same name, so they go
        // first.
        std::filesystem::remove_all(dir);
        storage = std::make_unique<Storage>(dir / "data", dir / "cache");
        prefs = std::make_unique<Prefs>(*storage);
        ctx.clock = &clock;
        ctx.random = &random;
        ctx.input = &input;
        ctx.storage = storage.get();
        ctx.prefs = prefs.get();
        ctx.resources = &resources;
        // Runs after the defaults, so it can also replace them.
        if (wire) wire(ctx);
        DataHolder::reset();
        DataHolder::configure(ctx);
        GameServicesInit::reset();
        DataHolder::DataLight().hasAcceptedOneShotPP = true;
        engine = std::make_unique<Engine>(ctx);
        engine->registerScene("MainMenu", [](Context& c) { return buildMainMenuScene(c); });
        engine->loadScene("MainMenu");
    }
    ~BenchGame() {
        // The engine goes while the members its context points to still exist.
        engine.reset();
        DataHolder::reset();
        std::filesystem::remove_all(dir);
    }
    // A copied context would still point into the source object.
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    // No draw callback is passed; 400 frames at the default step cover about 6.7 s.
    void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) engine->frame(dt);
    }
};

}  // namespace qv
