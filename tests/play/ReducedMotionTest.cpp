#include <gtest/gtest.h>

#include "platform/ui/ParticleEmitter.h"
#include "play/PlayFixture.h"
#include "state/PlayerSettings.h"

namespace qv::test {
namespace {

class ReducedMotionTest : public PlayFixture {
protected:
    void TearDown() override {
        PlayerSettings::current() = PlayerSettings{};
        PlayFixture::TearDown();
    }
};

// With reduced motion a spelled word's balls dissolve with a third of the sparks each, and the
// rays behind the win stand still; the word and the win are as always.
TEST_F(ReducedMotionTest, SpelledWordsBurstSoftlyAndTheWinsRaysStandStill) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        PlayerSettings::current().reducedMotion = reduced;
        useWords(30, {"cat"});
        start(30);
        settle();
        spell(0);
        // The burst goes off as the ball's dissolve ends.
        const ParticleEmitter& burst = *bMS->psBasicBurst[0];
        for (int i = 0; i < 30 && burst.particleCount() == 0; ++i) frames(1);
        const size_t full = static_cast<size_t>(burst.burstCount);
        EXPECT_EQ(burst.particleCount(), reduced ? (full + 2) / 3 : full);
        frames(40);
        ASSERT_TRUE(bMS->victoryUpdate);
        const float left = bMS->effectRadialLeft->localEuler.z;
        frames(60);
        EXPECT_NEAR(bMS->effectRadialLeft->localEuler.z - left, reduced ? 0.f : 10.f, 1e-2f);
        frames(200);
    }
}

}  // namespace
}  // namespace qv::test
