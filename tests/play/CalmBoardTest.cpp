#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "play/BubblePrefab.h"
#include "play/PlayFixture.h"
#include "state/PlayerSettings.h"

namespace qv::test {
namespace {

class CalmBoardTest : public PlayFixture {
protected:
    void TearDown() override {
        PlayerSettings::current() = PlayerSettings{};
        PlayFixture::TearDown();
    }
    /// Frames from the level's start until every ball has moved less than a hundredth of a ball
    /// a frame (and turned less than a fifth of a degree) for half a second; limit + 1 if never.
    int framesToSettle(int level, int limit) {
        AutoPlayer::StartLevel(level);
        int still = 0;
        for (int f = 1; f <= limit; ++f) {
            frames(1);
            bool moving = active().empty();
            for (BubbleItem* b : active())
                if (b->rd->velocity().length() / 60.f > 0.01f || std::abs(b->rd->angularVelocity()) / 60.f > 0.2f)
                    moving = true;
            still = moving ? 0 : still + 1;
            if (still == 30) return f - 29;
        }
        return limit + 1;
    }
};

// Real physics runs of full fields, each field with the same words and the same random draws
// with and without the setting. On a calm board every one has come to rest about four seconds
// after the level's start (the entrance takes 1.5 s of it), in about half the time overall;
// without, most are still moving then.
TEST_F(CalmBoardTest, FullFieldsSettleSoonOnACalmBoard) {
    const std::vector<std::vector<std::string>> fields = {
        {"elephant", "giraffe", "kangaroo", "crocodile", "hippopotamus", "tortoise", "flamingo"},
        {"cat", "dog", "owl", "hen", "cow", "pig", "fox"},
    };
    constexpr int kLimit = 250;
    int plainLate = 0, runs = 0, plainTotal = 0, calmTotal = 0;
    for (size_t w = 0; w < fields.size(); ++w)
        for (uint64_t seed = 1; seed <= 6; ++seed) {
            useWords(30, fields[w]);
            PlayerSettings::current().calmBoard = false;
            random.seed(seed);
            const int plain = framesToSettle(30, 600);
            PlayerSettings::current().calmBoard = true;
            random.seed(seed);
            const int calm = framesToSettle(30, 600);
            EXPECT_LE(calm, kLimit) << "field " << w << ", seed " << seed << "; without: " << plain;
            plainLate += plain > kLimit;
            plainTotal += plain;
            calmTotal += calm;
            ++runs;
        }
    EXPECT_GT(plainLate, runs / 2);
    EXPECT_LT(calmTotal, plainTotal * 2 / 3);
}

// The setting is read at each level's entry and a ball keeps what its entry gave it: the game's
// own bounce and grip come back with the next level once the setting is off.
TEST_F(CalmBoardTest, EachEntryTakesTheSettingInForce) {
    useWords(30, {"cat", "dog", "owl"});
    for (const bool calm : {true, false, true}) {
        PlayerSettings::current().calmBoard = calm;
        start(30);
        for (BubbleItem* b : active()) {
            const auto* c = b->object().get<CircleCollider2D>();
            EXPECT_EQ(c->restitution, calm ? BubblePrefab::kCalmRestitution : BubblePrefab::kRestitution);
            EXPECT_EQ(c->friction, calm ? BubblePrefab::kCalmFriction : BubblePrefab::kFriction);
            EXPECT_EQ(b->rd->angularDrag, calm ? BubblePrefab::kCalmAngularDrag : BubblePrefab::kAngularDrag);
        }
        EXPECT_EQ(bMS->calmBoard, calm);
    }
}

}  // namespace
}  // namespace qv::test
