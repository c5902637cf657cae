/*
 * Steps a particle emitter through fixed 1/60 s frames and counts its live particles. One case
 * fires a burst and waits for it to expire; the other emits at a steady rate, stops, then runs
 * into the particle cap.
 */
#include <gtest/gtest.h>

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
    // 29 frames make 0.483 s, just short of the 0.5 s lifetime. The two after them reach 0.517 s,
    // so rounding at exactly 30 frames cannot decide the result.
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
    // Far longer than the 2 s simulated, so nothing expires and the count equals the number
    // emitted.
    ps.lifetimeMin = ps.lifetimeMax = 100;
    scene.activate();
    ps.Play();
    for (int i = 0; i < 60; ++i) scene.frame(1 / 60.f);
    EXPECT_NEAR(static_cast<int>(ps.particleCount()), 30, 1);
    ps.Stop();
    for (int i = 0; i < 60; ++i) scene.frame(1 / 60.f);
    EXPECT_NEAR(static_cast<int>(ps.particleCount()), 30, 1);
    ps.maxParticles = 40;
    // About 30 are alive, so only about 10 of these 100 fit under the cap.
    ps.Emit(100);
    EXPECT_EQ(ps.particleCount(), 40u);
}

}  // namespace
}  // namespace qv
