/*
 * Checks how many particles an emitter holds over time. The tests set the emitter's public fields,
 * activate the scene, call Play and, where time matters, step frames of 1/60 s, so the expected
 * counts follow from plain arithmetic. The presentation source is set through a free function and
 * is not tied to any scene, so the test that sets it also clears it.
 */
#include <gtest/gtest.h>

#include "platform/core/Presentation.h"
#include "platform/core/Scene.h"
#include "platform/ui/ParticleEmitter.h"

namespace qv {
namespace {

TEST(ParticleEmitterTest, BurstsLiveTheirLifetimeAndStayWhereTheyWereBorn) {
    Scene scene("p");
    Object& root = scene.addRoot("world");
    Object& holder = root.addChild("burst");
    auto& ps = holder.add<ParticleEmitter>();
    ps.burstCount = 12;
    ps.lifetimeMin = ps.lifetimeMax = 0.5f;
    ps.speedMin = ps.speedMax = 0;
    scene.activate();
    holder.localPosition = {3, 4, 0};
    ps.Play();
    EXPECT_EQ(ps.particleCount(), 12u);
    EXPECT_FALSE(ps.isPlaying());  // a pure burst
    EXPECT_TRUE(ps.isAlive());
    holder.localPosition = {-10, 0, 0};  // moving the emitter leaves its particles behind
    // 29 frames make 0.483 s, short of the 0.5 s lifetime. The 30th lands on 0.5 within float
    // rounding, so the burst is expected gone only after the 31st.
    for (int i = 0; i < 29; ++i) scene.frame(1 / 60.f);
    EXPECT_EQ(ps.particleCount(), 12u);
    scene.frame(1 / 60.f);
    scene.frame(1 / 60.f);
    EXPECT_EQ(ps.particleCount(), 0u);
    EXPECT_FALSE(ps.isAlive());
}

TEST(ParticleEmitterTest, ContinuousEmissionFollowsRateUntilStopped) {
    Scene scene("p");
    auto& ps = scene.addRoot("fog").add<ParticleEmitter>();
    ps.burstCount = 0;
    ps.rate = 30;
    ps.looping = true;
    // Nothing dies during the two simulated seconds, so the count equals all that was emitted: 60
    // frames at 30 a second give 30.
    ps.lifetimeMin = ps.lifetimeMax = 100;
    scene.activate();
    ps.Play();
    for (int i = 0; i < 60; ++i) scene.frame(1 / 60.f);
    EXPECT_NEAR(static_cast<int>(ps.particleCount()), 30, 1);
    ps.Stop();
    for (int i = 0; i < 60; ++i) scene.frame(1 / 60.f);
    EXPECT_NEAR(static_cast<int>(ps.particleCount()), 30, 1);
    ps.maxParticles = 40;
    // About 30 are alive, so only some ten of the hundred fit under the cap.
    ps.Emit(100);
    EXPECT_EQ(ps.particleCount(), 40u);
}

// A burst played while the player asks for reduced motion has a third of its particles (at
// least one); continuous emission keeps its rate, and without the wish bursts are whole.
TEST(ParticleEmitterTest, ReducedMotionSoftensBurstsOnly) {
    struct Case {
        bool reduced;
        bool looping;
        int burst;
        size_t expected;
    };
    for (const Case c : {Case{false, false, 28, 28}, Case{true, false, 28, 10}, Case{true, false, 1, 1},
                         Case{true, false, 3, 1}, Case{true, true, 0, 30}, Case{false, true, 0, 30}}) {
        SCOPED_TRACE(std::to_string(c.burst) + (c.reduced ? " reduced" : "") + (c.looping ? " looping" : ""));
        // The plus turns the captureless lambda into a function pointer, which the conditional can
        // pair with nullptr.
        setPresentationSource(c.reduced ? +[] { return Presentation{1, true}; } : nullptr);
        Scene scene("p");
        auto& ps = scene.addRoot("fx").add<ParticleEmitter>();
        ps.burstCount = c.burst;
        ps.looping = c.looping;
        ps.rate = c.looping ? 30 : 0;
        ps.lifetimeMin = ps.lifetimeMax = 100;
        scene.activate();
        ps.Play();
        if (c.looping)
            for (int i = 0; i < 60; ++i) scene.frame(1 / 60.f);
        EXPECT_NEAR(static_cast<double>(ps.particleCount()), static_cast<double>(c.expected), 1.0);
    }
    // The source outlives the loop, so it must end as null whichever case ran last.
    setPresentationSource(nullptr);
}

}  // namespace
}  // namespace qv
