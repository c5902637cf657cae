#include <gtest/gtest.h>

#include "menu/MapFixture.h"
#include "platform/anim/Lerpable.h"
#include "platform/ui/ParticleEmitter.h"
#include "state/PlayerSettings.h"

namespace qv::test {
namespace {

class ReducedMotionMapTest : public MapFixture {
protected:
    void TearDown() override {
        PlayerSettings::current() = PlayerSettings{};
        MapFixture::TearDown();
    }
    std::vector<ParticleEmitter*> ambience() { return {bg().ps_birds, bg().ps_fog, bg().ps_fireflies, bg().ps_stars}; }
    size_t particles() {
        size_t n = 0;
        for (ParticleEmitter* ps : ambience()) n += ps->particleCount();
        return n;
    }
    /// The shown decorative tweens, and how many of them are off their size at rest.
    std::pair<int, int> ornaments() {
        int shown = 0, moved = 0;
        for (Lerpable* l : gm().lerpables)
            if (l && l->decorative && l->object().activeInHierarchy()) {
                ++shown;
                moved += l->object().localScale != l->scaleA;
            }
        return {shown, moved};
    }
};

// World 1 by day shows birds, fog and fireflies and the next level's breathing halo. Asked for
// reduced motion while the map is up, the ambience empties and the halo rests at its size,
// however long the map stays; dropping the wish brings back this world's effects.
TEST_F(ReducedMotionMapTest, TheMapsAmbienceAndGlowsStandStill) {
    openMap(3, 3);
    settle();
    frames(240);
    ASSERT_GT(particles(), 0u);
    EXPECT_GT(ornaments().first, 0);
    EXPECT_GT(ornaments().second, 0);

    PlayerSettings::current().reducedMotion = true;
    frames(1);
    EXPECT_EQ(particles(), 0u);
    frames(300);
    EXPECT_EQ(particles(), 0u);
    for (ParticleEmitter* ps : ambience()) EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ornaments().second, 0);

    PlayerSettings::current().reducedMotion = false;
    frames(240);
    EXPECT_TRUE(bg().ps_birds->isPlaying());
    EXPECT_TRUE(bg().ps_fog->isPlaying());
    EXPECT_TRUE(bg().ps_fireflies->isPlaying());
    EXPECT_GT(particles(), 0u);
    EXPECT_GT(ornaments().second, 0);
}

// A world change while the map is held still sets up the new world's effects without showing
// them: they start once the wish is dropped, and only those of the new world.
TEST_F(ReducedMotionMapTest, AWorldChangeWhileStillShowsNothingUntilTheWishIsDropped) {
    PlayerSettings::current().reducedMotion = true;
    openMap(199, 199);  // world 1, the last page
    settle();
    bg().ChangeIndex(10);  // world 2: fog only
    frames(120);
    EXPECT_EQ(particles(), 0u);
    PlayerSettings::current().reducedMotion = false;
    frames(1);
    EXPECT_TRUE(bg().ps_fog->isPlaying());
    EXPECT_FALSE(bg().ps_birds->isPlaying());
    EXPECT_FALSE(bg().ps_fireflies->isPlaying());
}

}  // namespace
}  // namespace qv::test
