#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Context.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

namespace qv {
namespace {

class Ticks final : public Component {
public:
    int frames = 0;
    float time = 0;
    void OnUpdate(float dt) override {
        ++frames;
        time += dt;
    }
};

struct BackendFixture : ::testing::Test {
    BackendFixture() {
        ctx.input = &input;
        engine.registerScene("Main", [this](Context& c) {
            auto s = std::make_unique<Scene>("Main", &c);
            EventSystem::install(*s);
            Object& root = s->addRoot("Canvas");
            ticks = &root.add<Ticks>();
            Object& b = root.addChild("Quit");
            b.size = {200, 100};
            b.add<Image>();
            b.add<Button>().onClick.add([this] { engine.quit(); });
            return s;
        });
        engine.loadScene("Main");
    }
    Input input;
    Context ctx;
    Engine engine{ctx};
    Ticks* ticks = nullptr;
};

TEST_F(BackendFixture, HeadlessRunsFixedFramesAndTheHookDrivesInput) {
    HeadlessBackend backend(ctx);
    EXPECT_EQ(ctx.screen.width, 1080);
    EXPECT_EQ(backend.run(engine, 30, {}), 30);
    EXPECT_EQ(ticks->frames, 30);
    EXPECT_NEAR(ticks->time, 0.5f, 1e-5f);

    // The hook stops the run before a frame.
    EXPECT_EQ(backend.run(engine, -1, [](long long i) { return i < 5; }), 5);

    // A press queued by the hook at frame 3 quits the engine in that frame; no more frames run.
    const long long ran = backend.run(engine, 100, [&](long long i) {
        if (i == 3) {
            const Vec2 at = *pressByName(*engine.scene(), "Quit");
            input.pointerPressed(at);
            input.pointerReleased(at);
        }
        return true;
    });
    EXPECT_EQ(ran, 4);
    EXPECT_TRUE(engine.quitRequested());
}

TEST(SdlBackendTest, WindowPointsMapToCanvasUnitsThroughTheLetterbox) {
    const struct {
        Vec2 point;
        int ww, wh, pw, ph;
        Vec2 canvas;
    } table[] = {
        {{270, 480}, 540, 960, 540, 960, {0, 0}},
        {{0, 0}, 540, 960, 540, 960, {-540, 960}},
        {{540, 960}, 540, 960, 540, 960, {540, -960}},
        // A wide window: the canvas is 540 px wide in the middle, bars left and right.
        {{230, 0}, 1000, 960, 1000, 960, {-540, 960}},
        {{0, 480}, 1000, 960, 1000, 960, {-1000, 0}},
        // High density: twice the pixels of the window's points.
        {{270, 480}, 540, 960, 1080, 1920, {0, 0}},
        {{135, 240}, 540, 960, 1080, 1920, {-270, 480}},
    };
    for (const auto& row : table) {
        const Vec2 c = SdlBackend::windowToCanvas(row.point, row.ww, row.wh, row.pw, row.ph);
        EXPECT_NEAR(c.x, row.canvas.x, 1e-3f) << row.point.x << "," << row.point.y << " in " << row.ww;
        EXPECT_NEAR(c.y, row.canvas.y, 1e-3f) << row.point.x << "," << row.point.y << " in " << row.ww;
    }
}

// With the dummy video driver (no display) the window backend still opens and runs frames.
TEST_F(BackendFixture, SdlBackendRunsFramesWithoutADisplay) {
    SdlBackend backend(ctx, {360, 640, "test", false});
    std::string error;
    if (!backend.open(&error)) GTEST_SKIP() << "no SDL video here: " << error;
    EXPECT_EQ(ctx.screen.width, 360);
    EXPECT_EQ(ctx.screen.height, 640);
    ctx.screen.targetFrameRate = 200;
    EXPECT_EQ(backend.run(engine, 3, {}), 3);
    EXPECT_EQ(ticks->frames, 3);
    EXPECT_GE(ticks->time, 0.f);
    EXPECT_LE(ticks->time, 0.3f + 1e-4f) << "each frame time is clamped to 0.1 s";
}

}  // namespace
}  // namespace qv
