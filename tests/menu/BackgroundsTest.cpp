/*
 * Builds a LevelBgHandler by hand in a bare scene and checks which sky layer, page pictures and
 * particle effects it picks for a page and an hour. A test that touches the handler calls start()
 * first, which sets the clock, wires the handler's fields and runs one frame. ChangeIndex then
 * selects a page, and step() carries the slides and fades forward, because nothing else in this
 * scene calls CustomUpdate. The layer table goes through the static GradientFor and needs no
 * scene.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "menu/LevelBgHandler.h"
#include "platform/core/Scene.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/ParticleEmitter.h"
#include "support/StateFixture.h"

namespace qv {
namespace {

constexpr float kDt = 1 / 60.f;

/// The backgrounds handler in a scene of its own: 50 pictures, eleven sky layers under one
/// parent, the four emitters; no main-menu driver (the defaults: 20 levels, 10 pages a world).
class BackgroundsTest : public test::StateFixture {
protected:
    // `now` must be a date that parse accepts, as the result is dereferenced at once. A test may
    // call this repeatedly: each call replaces the scene and points bgh at the new handler, so
    // references from an earlier handler() must not be kept.
    void start(const char* now) {
        clock.set(*DateTime::parse(now));
        scene = std::make_unique<Scene>("MainMenu", &ctx);
        Object& canvas = scene->addRoot("BackgroundCanvas");
        bgh = &canvas.addChild("LevelBgHandler").add<LevelBgHandler>();
        Object& skies = canvas.addChild("Skies");
        // World 0 has three layers (0 to 2) and worlds 1 to 4 have two each: 3 + 4 * 2 = 11.
        for (int i = 0; i < 11; ++i)
            handler().cg_gradients.push_back(&skies.addChild("Sky" + std::to_string(i)).add<AlphaGroup>());
        for (int i = 0; i < 50; ++i) {
            Object& p = canvas.addChild("Page" + std::to_string(i));
            // Pictures start switched off, so activePictures() lists just those the handler has
            // turned on.
            p.setActive(false);
            handler().bgs.push_back(&p);
        }
        handler().revealPosition = {0, 0};
        handler().hidePosition = {0, -1400};
        handler().ps_birds = &canvas.addChild("Birds").add<ParticleEmitter>();
        handler().ps_fog = &canvas.addChild("Fog").add<ParticleEmitter>();
        handler().ps_fireflies = &canvas.addChild("Fireflies").add<ParticleEmitter>();
        handler().ps_stars = &canvas.addChild("Stars").add<ParticleEmitter>();
        for (ParticleEmitter* ps : {handler().ps_birds, handler().ps_fog, handler().ps_fireflies, handler().ps_stars}) {
            ps->rate = 1;
            ps->looping = true;
            ps->burstCount = 0;
        }
        handler().cg_shade = &canvas.addChild("Shade").add<AlphaGroup>();
        // The two red values differ (10 and 250), so comparing startColor.r is enough to tell
        // which entry was used.
        handler().birdColors = {Color::rgb(10, 10, 10), Color::rgb(250, 250, 250)};
        scene->activate();
        scene->frame(kDt);  // first frame: every picture placed at the hidden position
    }

    LevelBgHandler& handler() { return *bgh; }
    /// Frames as the main-menu driver runs them.
    void step(int n) {
        for (int i = 0; i < n; ++i) {
            scene->frame(kDt);
            handler().CustomUpdate();
        }
    }
    // Indices come out in ascending order, so results compare directly with a literal list.
    std::vector<int> activePictures() {
        std::vector<int> out;
        for (size_t i = 0; i < handler().bgs.size(); ++i)
            if (handler().bgs[i]->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }
    float alpha(int layer) { return handler().cg_gradients[static_cast<size_t>(layer)]->alpha; }

    std::unique_ptr<Scene> scene;
    // Owned by the scene and valid until the next start().
    LevelBgHandler* bgh = nullptr;
};

// The hours sit on the edges of each span. World 0 has its twilight layer at 6 to 8 and 19 to 20,
// and night at 21 and at 5. Later worlds have no twilight: world w uses 3 + 2 * (w - 1) by day and
// the next layer at night, so world 4 at hour 0 gives 10.
TEST_F(BackgroundsTest, GradientLayerByWorldAndHour) {
    struct Case {
        int world, hour, layer;
    };
    for (const Case& c : {Case{0, 12, 0}, Case{0, 19, 2}, Case{0, 6, 2}, Case{0, 8, 2}, Case{0, 9, 0}, Case{0, 20, 2},
                          Case{0, 21, 1}, Case{0, 5, 1}, Case{1, 7, 3}, Case{1, 22, 4}, Case{2, 20, 5}, Case{2, 3, 6},
                          Case{3, 6, 7}, Case{3, 21, 8}, Case{4, 12, 9}, Case{4, 0, 10}})
        EXPECT_EQ(LevelBgHandler::GradientFor(c.world, c.hour), c.layer) << c.world << " at " << c.hour;
}

TEST_F(BackgroundsTest, SavedLevelPicksThePage) {
    struct Case {
        int restore, page;
    };
    for (const Case& c : {Case{0, 0}, Case{19, 0}, Case{20, 1}, Case{437, 21}, Case{999, 49}}) {
        DataHolder::DataLight().restoreLevel = c.restore;
        start("2024-05-10T12:00:00");
        // With -1 the page comes from restoreLevel at 20 levels a page: 437 / 20 = 21, and 21 / 10
        // = world 2.
        handler().ChangeIndex(-1);
        EXPECT_EQ(handler().currentIndex, c.page) << c.restore;
        EXPECT_EQ(handler().worldIndex, c.page / 10) << c.restore;
    }
}

TEST_F(BackgroundsTest, FirstSetUpShowsTheSkyOfTheHourAtOnce) {
    struct Case {
        const char* now;
        int page, layer;
        bool stars;
    };
    // Page 45 lies in world 4, which has its stars even at noon; world 0 shows them at night but
    // not at 19:30.
    for (const Case& c : {Case{"2024-05-10T19:30:00", 0, 2, false}, Case{"2024-05-10T22:00:00", 0, 1, true},
                          Case{"2024-05-10T12:00:00", 0, 0, false}, Case{"2024-05-10T12:00:00", 45, 9, true}}) {
        SCOPED_TRACE(c.now);
        start(c.now);
        handler().ChangeIndex(c.page);
        EXPECT_EQ(handler().targetID, c.layer);
        // No step() comes before these checks: the first set-up writes the alphas directly instead
        // of fading.
        EXPECT_FALSE(handler().lerpCgs);
        for (int i = 0; i < 11; ++i) EXPECT_EQ(alpha(i), i == c.layer ? 1 : 0) << i;
        EXPECT_EQ(handler().ps_stars->isPlaying(), c.stars);
        EXPECT_EQ(handler().cg_gradients[static_cast<size_t>(c.layer)]->object().siblingIndex(), 0);
    }
}

TEST_F(BackgroundsTest, NeighboursSlideAwayAndSwitchOffOnceSettled) {
    start("2024-05-10T12:00:00");
    handler().ChangeIndex(0);
    EXPECT_EQ(activePictures(), (std::vector<int>{0, 1}));  // there is no picture -1
    EXPECT_FALSE(handler().inPosition);
    step(600);
    EXPECT_TRUE(handler().inPosition);
    EXPECT_EQ(activePictures(), (std::vector<int>{0}));
    EXPECT_NEAR(handler().bgs[0]->localPosition.y, 0, 0.01f);

    handler().ChangeIndex(1);
    EXPECT_EQ(activePictures(), (std::vector<int>{0, 1, 2}));
    // One step is enough to show the direction: page 1 has left -1400 and page 0 has dropped below
    // 0.
    step(1);
    // Arriving upwards from below, the old page leaving downwards.
    EXPECT_GT(handler().bgs[1]->localPosition.y, -1400);
    EXPECT_LT(handler().bgs[0]->localPosition.y, 0);
    step(600);
    EXPECT_EQ(activePictures(), (std::vector<int>{1}));

    // Page 48 is switched on as a neighbour and there is no page 50. Page 1 is still on from the
    // previous change.
    handler().ChangeIndex(49);
    EXPECT_EQ(activePictures(), (std::vector<int>{1, 48, 49}));  // far pages keep their state
}

TEST_F(BackgroundsTest, WorldChangeCrossFadesTheSkyAndSwitchesTheAmbience) {
    start("2024-05-10T12:00:00");
    // Page 9 is the last of world 0 and page 10 the first of world 1, so the next call crosses the
    // border.
    handler().ChangeIndex(9);
    ASSERT_EQ(handler().targetID, 0);
    EXPECT_TRUE(handler().ps_birds->isPlaying());
    EXPECT_TRUE(handler().ps_fireflies->isPlaying());
    EXPECT_EQ(handler().ps_birds->startColor.r, handler().birdColors[0].r);

    handler().ChangeIndex(10);
    EXPECT_FALSE(handler().ps_birds->isPlaying());
    EXPECT_FALSE(handler().ps_fireflies->isPlaying());
    EXPECT_TRUE(handler().ps_fog->isPlaying());
    EXPECT_EQ(handler().targetID, 3);
    EXPECT_TRUE(handler().lerpCgs);
    EXPECT_EQ(handler().cg_gradients[3]->object().siblingIndex(), 0);  // behind the old sky
    // The new sky is opaque at once and only the old one in front fades, so the background never
    // shows through both.
    EXPECT_EQ(alpha(3), 1);
    EXPECT_EQ(alpha(0), 1);
    step(7);
    // Seven frames at 4 per second take off 7 * 4 / 60 = 0.467, leaving about 0.533.
    EXPECT_NEAR(alpha(0), 1 - 7 * 4 * kDt, 1e-4);
    // Sixteen frames in total would take off 1.067, so the exact 0 below also shows that the fade
    // stops at zero.
    step(9);  // 0.25 s after the change, at 4 per second
    EXPECT_EQ(alpha(0), 0);
    EXPECT_EQ(alpha(3), 1);

    // Within the world nothing changes, not even the stars, and the clock is not read again.
    handler().ps_stars->Play();
    // At 23:00 world 1 would get layer 4, so a targetID still at 3 proves the hour was not looked
    // up again.
    clock.set(*DateTime::parse("2024-05-10T23:00:00"));
    handler().ChangeIndex(11);
    EXPECT_EQ(handler().targetID, 3);
    EXPECT_TRUE(handler().ps_stars->isPlaying());
    EXPECT_TRUE(handler().lerpCgs);  // keeps running after the first change of world
}

TEST_F(BackgroundsTest, CoastBirdsAreWhite) {
    start("2024-05-10T12:00:00");
    // Page 35 is in world 3, which takes the second bird colour.
    handler().ChangeIndex(35);
    EXPECT_TRUE(handler().ps_birds->isPlaying());
    EXPECT_EQ(handler().ps_birds->startColor.r, handler().birdColors[1].r);
    EXPECT_FALSE(handler().ps_fireflies->isPlaying());
}

}  // namespace
}  // namespace qv
