#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/text/Text.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/SpriteRenderer.h"
#include "play/PlayFixture.h"
#include "play/SpriteAutoSizer.h"

namespace qv::test {
namespace {

class BallFieldTest : public PlayFixture {
protected:
    /// A level of `n` pieces of one letter each (level 120: a word per ball, up to 7 words).
    void levelOfSingles(int n) {
        std::vector<std::string> words;
        for (int i = 0; i < n; ++i) words.push_back(std::string(1, static_cast<char>('a' + i)));
        useWords(120, words);
    }
    /// A level of `n` pieces made of three-piece words (and a two-piece one for an odd rest).
    void levelOfPieces(int n) {
        std::vector<std::string> words;
        static const char* nine[] = {"abcdefghi", "jklmnopqr", "stuvwxyza", "bcdefghij",
                                     "klmnopqrs", "tuvwxyzab", "cdefghijk"};
        int i = 0;
        for (; n >= 3 && n != 4; n -= 3) words.push_back(nine[i++]);
        for (; n > 0; n -= 2) words.push_back(n == 1 ? "xyz" : "wxyz");
        useWords(120, words);
    }
    float anchorScale() const { return bMS->spawnPoint->localScale.x; }
};

TEST_F(BallFieldTest, MoreThanTenBallsShrinkTheAnchorAndFewerRestoreIt) {
    const float original = bMS->originalSpawnPointSize.x;
    for (const auto& [n, scale] : std::vector<std::pair<int, float>>{
             {10, 1.f}, {11, 0.979f}, {15, 0.895f}, {20, 0.79f}, {21, 0.769f}, {8, 1.f}}) {
        SCOPED_TRACE(n);
        levelOfPieces(n);
        start(120);
        ASSERT_EQ(bMS->splitWords.size(), static_cast<size_t>(n));
        EXPECT_NEAR(anchorScale(), original * scale, 1e-5f);
    }
}

TEST_F(BallFieldTest, BallsSpawnInTheGridWithTheirSizeRangeAndTilt) {
    // No physics step in the spawn frame: positions are exactly the cells drawn.
    bMS->physics->fixedTimeStep = 1e9f;
    const float templateScale = bMS->bubbleTemplate->localScale.x;
    for (const int n : {3, 5, 6}) {
        SCOPED_TRACE(n);
        levelOfSingles(n);
        std::set<int> rowsSeen;
        for (int round = 0; round < 12; ++round) {
            start(120);
            const Vec3 o = bMS->spawnPoint->worldPosition();
            std::map<int, float> rowOffset;
            std::set<std::pair<int, int>> cells;
            for (BubbleItem* b : active()) {
                const Vec3 p = b->object().worldPosition();
                const int col = static_cast<int>(std::lround((p.x - o.x + 1.3f) / 1.3f));
                const int row = static_cast<int>(std::lround((p.y - o.y) / 1.15f));
                ASSERT_TRUE(col >= 0 && col <= 2) << p.x;
                ASSERT_TRUE(row >= 0 && row <= n / 3) << p.y;
                EXPECT_LE(std::abs(p.x - (o.x - 1.3f + 1.3f * static_cast<float>(col))), 0.12f + 1e-4f);
                const float dy = p.y - (o.y + 1.15f * static_cast<float>(row));
                EXPECT_LE(std::abs(dy), 0.3f + 1e-4f);
                // One vertical jitter per row.
                if (rowOffset.count(row)) {
                    EXPECT_NEAR(rowOffset[row], dy, 1e-4f);
                }
                rowOffset[row] = dy;
                EXPECT_TRUE(cells.insert({row, col}).second) << "two balls in one cell";
                rowsSeen.insert(row);
                EXPECT_LE(std::abs(b->object().localEuler.z), 19.f + 1e-3f);
                EXPECT_EQ(p.z, 0.f);
            }
        }
        // n div 3 + 1 rows, and the top one is used too.
        EXPECT_EQ(static_cast<int>(rowsSeen.size()), n / 3 + 1);
    }
    bMS->physics->fixedTimeStep = 1.f / 60.f;

    // Sizes by piece length: 1 and 2 letters share 0.95-1.07; 3: 1.08-1.2; 4: 1.21-1.33; 5: 1.34-1.46.
    useWords(120, {"a", "bc", "def", "ghijklmnopqr", "stuvwxyzabcdefg"});
    std::map<size_t, std::pair<float, float>> seen;
    for (int round = 0; round < 15; ++round) {
        start(120);
        for (BubbleItem* b : active()) {
            const size_t len = text::length16(b->txt->text);
            const float f = b->object().localScale.x / templateScale;
            const float lo = len >= 3 ? 0.95f + 0.13f * static_cast<float>(len - 2) : 0.95f;
            EXPECT_GE(f, lo - 1e-4f) << b->txt->text;
            EXPECT_LE(f, lo + 0.12f + 1e-4f) << b->txt->text;
            auto& [min, max] = seen.try_emplace(len, f, f).first->second;
            min = std::min(min, f);
            max = std::max(max, f);
            EXPECT_EQ(b->startSize, b->object().localScale);
            EXPECT_NEAR(b->zoomedSize.x, 1.2f * b->startSize.x, 1e-5f);
            EXPECT_NEAR(b->extraZoomedSize.x, 1.24f * b->startSize.x, 1e-5f);
        }
    }
    EXPECT_EQ(seen.size(), 5u);  // 1, 2, 3, 4 and 5 letters all drew
}

TEST_F(BallFieldTest, BallsArePooledUnderTheAnchorAndClearedTwoSecondsAfterTheLevelCloses) {
    levelOfPieces(15);
    start(120);
    const size_t pool = bMS->spawnPoint->childCount();
    EXPECT_EQ(pool, 15u);
    for (BubbleItem* b : active()) {
        EXPECT_EQ(b->object().tag, "Bubble");
        EXPECT_EQ(b->object().parent(), bMS->spawnPoint);
    }
    bMS->QuitGame();
    frames(110);
    EXPECT_EQ(active().size(), 15u);  // still visible while the screen goes
    frames(15);
    EXPECT_TRUE(active().empty());
    for (Object* bound : bMS->colliders) EXPECT_FALSE(bound->activeSelf());

    // A smaller level reuses the pool; a larger one adds only what it lacks.
    levelOfPieces(8);
    start(120);
    EXPECT_EQ(bMS->spawnPoint->childCount(), pool);
    levelOfPieces(20);
    start(120);
    EXPECT_EQ(bMS->spawnPoint->childCount(), 20u);
    EXPECT_EQ(active().size(), 20u);
}

TEST_F(BallFieldTest, SelectGrowsWithOvershootAndReleaseShrinksFromWhereItStands) {
    useWords(120, {"abcdefghi", "xyz"});
    start(120);
    settle();
    BubbleItem& b = must("abc");
    const Vec3 rest = b.startSize;
    tap(b);
    frames(6);  // 0.1 s of overshoot
    EXPECT_NEAR(b.object().localScale.x, 1.24f * rest.x, 1e-4f);
    EXPECT_FLOAT_EQ(b.selectedBall->color.a, 1.f);
    frames(16);  // 0.25 s of settling
    EXPECT_NEAR(b.object().localScale.x, 1.2f * rest.x, 1e-4f);
    EXPECT_EQ(b.isHighlighted, 0);

    tap(b);  // taken back: 0.1 s down to rest, highlight gone
    EXPECT_EQ(b.isHighlighted, -1);
    frames(6);
    EXPECT_EQ(b.object().localScale, rest);
    EXPECT_FLOAT_EQ(b.selectedBall->color.a, 0.f);

    // Tapped again during the overshoot: the release starts from the overshoot's progress, so
    // the ball shrinks from a smaller size.
    tap(b);
    frames(1);
    EXPECT_NEAR(b.selectPercent(), 1.f / 6, 1e-4f);
    tap(b);  // that frame steps the overshoot once more, then the tap takes the ball back
    EXPECT_EQ(b.isHighlighted, -1);
    EXPECT_NEAR(b.selectPercent(), 2.f / 6, 1e-4f);
    frames(1);
    EXPECT_NEAR(b.object().localScale.x, rest.x * (1.2f - 0.2f * (1 - 1.f / 6)), 1e-4f);
    frames(2);
    EXPECT_EQ(b.object().localScale, rest);
    EXPECT_EQ(b.isHighlighted, 0);
}

TEST_F(BallFieldTest, SpelledBallsSwellFromWhereTheyStandThenBurstEachWithItsOwnEffect) {
    useWords(120, {"abcdefghi", "xyz"});
    start(120);
    settle();
    BubbleItem& first = must("abc");
    BubbleItem& second = must("def");
    BubbleItem& last = must("ghi");
    tap(first);
    frames(30);  // settled at 1.2
    tap(second);
    tap(last);  // completes the word while "def" is still in its overshoot
    EXPECT_TRUE(first.selfFade && second.selfFade && last.selfFade);
    EXPECT_NEAR(first.zoomedSize.x, 1.2f * first.startSize.x, 1e-4f);
    EXPECT_GT(second.zoomedSize.x, second.startSize.x);
    EXPECT_LT(second.zoomedSize.x, 1.24f * second.startSize.x);
    EXPECT_EQ(last.zoomedSize, last.startSize);  // its select animation had not begun to scale it

    const size_t pops = played(1), sparkles = played(8);
    frames(14);
    EXPECT_NEAR(last.object().localScale.x, 1.24f * last.startSize.x, 0.02f * last.startSize.x);
    frames(2);  // 0.25 s: gone, each with its burst where it was
    for (BubbleItem* b : {&first, &second, &last}) EXPECT_FALSE(b->object().activeSelf());
    ASSERT_EQ(bMS->psBasicBurst.size(), 3u);
    for (size_t k = 0; k < 3; ++k) EXPECT_GT(bMS->psBasicBurst[k]->particleCount(), 0u) << k;
    const Vec3 at = bMS->psBasicBurst[2]->object().worldPosition();
    EXPECT_NEAR(at.x, last.object().worldPosition().x, 1e-3f);
    EXPECT_NEAR(at.y, last.object().worldPosition().y, 1e-3f);
    // Only the word's first ball plays the two completion sounds.
    EXPECT_EQ(played(1) - pops, 1u);
    EXPECT_EQ(played(8) - sparkles, 1u);
    EXPECT_FLOAT_EQ(volumes(8).back(), 0.8f);
}

TEST_F(BallFieldTest, ImpactsFasterThanTwoKnockAtMostOnceEveryFifthOfASecond) {
    useWords(120, {"abc", "xyz"});
    start(120);
    settle();
    BubbleItem& b = must("abc");
    Object& wall = *bMS->colliders.front();
    out.clearLog();
    b.OnCollisionStart({&wall, 2.f, {}});
    EXPECT_EQ(played(14), 0u);  // exactly 2 is silent
    b.OnCollisionStart({&wall, 3.f, {}});
    b.OnCollisionStart({&wall, 9.f, {}});  // muted for 0.2 s
    ASSERT_EQ(volumes(14).size(), 1u);
    EXPECT_NEAR(volumes(14)[0], 0.175f, 1e-6f);
    frames(13);
    b.OnCollisionStart({&wall, 9.f, {}});
    ASSERT_EQ(volumes(14).size(), 2u);
    EXPECT_NEAR(volumes(14)[1], 0.4f, 1e-6f);

    // Balls dropped from the grid knock on the floor and on each other by themselves.
    out.clearLog();
    useWords(120, {"abcdefghi", "jklmnopqr", "stuvwxyza"});
    start(120);
    settle();
    EXPECT_GT(played(14), 0u);
    for (float v : volumes(14)) {
        EXPECT_GT(v, 0.1f);
        EXPECT_LE(v, 0.4f);
    }
}

TEST_F(BallFieldTest, BallsComeToRestInsideTheField) {
    levelOfPieces(21);
    start(120);
    settle(400);
    const float left = bMS->colliders.front()->find("LeftBound")->worldPosition().x;
    const float right = bMS->colliders.front()->find("RightBound")->worldPosition().x;
    for (BubbleItem* b : active()) {
        const Vec3 p = b->object().worldPosition();
        EXPECT_GT(p.x, left);
        EXPECT_LT(p.x, right);
        EXPECT_GT(p.y, -4.55f);
        EXPECT_LT(p.y, 4.f);  // below the field's top, where a player can reach them
        EXPECT_LT(b->rd->velocity().length(), 0.5f);
    }
}

TEST_F(BallFieldTest, TheFieldFitsTheScreenShape) {
    SpriteAutoSizer& fit = *scene().find("Field")->get<SpriteAutoSizer>();
    struct Case {
        int w, h;
        float t, ballScale;
    };
    const Case cases[] = {
        {1080, 1920, 0.7777778f, 0.925f},  // 16:9
        {1000, 1000, 0.15f, 0.925f},       // square: counts as 0.15
        {1920, 1080, 0.15f, 0.925f},       // landscape
        {1000, 2000, 1.f, 0.8f},           // 2:1
        {1000, 1950, 0.95f, 0.80625f},     // from 0.9 on the ball scale follows the ratio
        {1000, 2400, 1.f, 0.8f},           // taller still: the tall values
        {0, 0, 0.15f, 0.925f},             // no size yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        fit.Fit(c.w, c.h);
        EXPECT_NEAR(fit.iconSprite->size.x, 22.7f + (11.5f - 22.7f) * c.t, 1e-4f);
        EXPECT_NEAR(fit.leftCollider->localPosition.x, -1.53f + (0.549f + 1.53f) * c.t, 1e-4f);
        EXPECT_NEAR(fit.rightCollider->localPosition.x, 1.53f + (-0.549f - 1.53f) * c.t, 1e-4f);
        EXPECT_NEAR(fit.bgCollider->size.y, 15.3f + (7.75f - 15.3f) * c.t, 1e-4f);
        EXPECT_NEAR(fit.spawnTemplateScale->localScale.x, c.ballScale, 1e-5f);
        EXPECT_EQ(fit.spawnTemplateScale, bMS->bubbleTemplate);
    }
}

}  // namespace
}  // namespace qv::test
