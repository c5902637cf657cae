#pragma once

#include <memory>

#include "app/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/io/Resources.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/UrlOpener.h"
#include "services/GameServicesInit.h"
#include "support/StateFixture.h"

namespace qv::test {

/// The whole game headless: the engine with the real scenes, a manual clock, a seeded random
/// source, a temporary data dir, scripted input and an analytics log in the data dir.
class GameFixture : public StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        resources = std::make_unique<Resources>();
        analytics = std::make_unique<LocalAnalytics>(dir.path() / "data" / "analytics", 5);
        ctx.input = &input;
        ctx.resources = resources.get();
        ctx.analytics = analytics.get();
        ctx.urls = &urls;
        GameServicesInit::reset();
        GameServicesInit::configure(analytics.get());
        engine = std::make_unique<Engine>(ctx);
        engine->registerScene("Boot", [](Context& c) { return buildBootScene(c); });
        engine->registerScene("MainMenu", [](Context& c) { return buildMainMenuScene(c); });
    }
    void TearDown() override {
        engine.reset();
        analytics->join();
        GameServicesInit::reset();
        StateFixture::TearDown();
    }
    /// Runs n frames of 1/60 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(1.f / 60.f);
    }
    Scene& scene() { return *engine->scene(); }

    Input input;
    RecordingUrlOpener urls;
    std::unique_ptr<Resources> resources;
    std::unique_ptr<LocalAnalytics> analytics;
    std::unique_ptr<Engine> engine;
};

}  // namespace qv::test
