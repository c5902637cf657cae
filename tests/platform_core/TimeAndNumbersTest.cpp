#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace qv {
namespace {

TEST(DateTimeTest, FormatsAndParsesTheStampPattern) {
    auto t = DateTime::parse("2024-03-05T18:07:45");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->format(), "2024-03-05T18:07:45");
    EXPECT_EQ(t->addDays(-5).format(), "2024-02-29T18:07:45");  // leap year
    EXPECT_EQ(t->date().format(), "2024-03-05T00:00:00");
    EXPECT_EQ(DateTime::parse("2024-12-31T23:59:59")->addSeconds(1).format(), "2025-01-01T00:00:00");
    // The whole string must fit the pattern and name a real moment: a thirteenth month, 29
    // February outside a leap year, hour 24 and a trailing zone letter are refused.
    for (const char* bad : {"", "2024-03-05 18:07:45", "2024-13-01T00:00:00", "2023-02-29T00:00:00",
                            "2024-03-05T24:00:00", "2024-03-05T18:07:4x", "garbage", "2024-03-05T18:07:45Z"})
        EXPECT_FALSE(DateTime::parse(bad)) << bad;
}

TEST(DateTimeTest, MinutesAndSecondsHaveTwoDigits) {
    EXPECT_EQ(formatMinutesSeconds(1, 15), "01:15");
    EXPECT_EQ(formatMinutesSeconds(60, 0), "60:00");
    EXPECT_EQ(formatMinutesSeconds(123, 5), "123:05");
}

TEST(ClockTest, ManualClockAdvancesWithFrameTime) {
    ManualClock c(*DateTime::parse("2026-01-01T23:59:30"));
    // 60 * 31 steps of 1/60 s make 31 s, which takes 23:59:30 past midnight to 00:00:01. Fractions
    // of a second must therefore add up between calls.
    for (int i = 0; i < 60 * 31; ++i) c.advance(1 / 60.0);
    EXPECT_EQ(c.now().format(), "2026-01-02T00:00:01");
}

TEST(NumbersTest, RoundingIsHalfToEven) {
    // Ties go to the even neighbour, so 4.5 falls to 4 and 5.5 rises to 6. 6.25 is no tie.
    EXPECT_EQ(roundHalfEven(4.5f), 4);
    EXPECT_EQ(roundHalfEven(5.5f), 6);
    EXPECT_EQ(roundHalfEven(10.5f), 10);
    EXPECT_EQ(roundHalfEven(6.25f), 6);
    EXPECT_EQ(roundHalfEven(-0.5f), 0);
    // A factor outside 0 to 1 is clamped, so lerp never leaves its end points.
    EXPECT_FLOAT_EQ(lerp(2.f, 4.f, 1.5f), 4.f);
    EXPECT_FLOAT_EQ(lerp(2.f, 4.f, -1.f), 2.f);
}

TEST(RandomTest, IntegerRangesExcludeTheUpperBoundFloatRangesIncludeBoth) {
    Random r(42);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) seen.insert(r.range(0, 3));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    // An empty range gives back its lower bound.
    EXPECT_EQ(r.range(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        float f = r.range(-0.3f, 0.3f);
        EXPECT_GE(f, -0.3f);
        EXPECT_LE(f, 0.3f);
    }
    Random a(7), b(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}

// A seed replays the same game on every standard library: the draws below were computed from the
// definitions alone (mt19937_64 as the standard defines it, which gives 9981545732273789042 as the
// 10000th output of the default seed, then Lemire's multiply-and-reject), by a separate program.
TEST(RandomTest, DrawsAreFixedByTheSeedOnEveryBuild) {
    struct Case {
        uint64_t seed;
        int lo, hi;
        std::vector<int> draws;
    };
    const std::vector<Case> cases{
        {42, 0, 6, {4, 3, 4, 0, 5, 0, 3, 2}},
        {42, -1000, 1000, {510, 278, 504, -728}},
        // The widest range: its span does not fit an int.
        {3, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), {252398002, -1306684724, 387583309}},
    };
    for (const Case& c : cases) {
        Random r(c.seed);
        std::vector<int> got;
        for (size_t i = 0; i < c.draws.size(); ++i) got.push_back(r.range(c.lo, c.hi));
        EXPECT_EQ(got, c.draws) << "seed " << c.seed << " [" << c.lo << ", " << c.hi << ")";
    }
    // Near 2^63 half the draws are rejected; seed 1 rejects seven on the way to these three.
    Random big(1);
    const uint64_t n = (uint64_t{1} << 63) + 1;
    EXPECT_EQ(big.below(n), 686449833434195332u);
    EXPECT_EQ(big.below(n), 5255912256620343424u);
    EXPECT_EQ(big.below(n), 5858973855932104712u);
    // Floats are the points k / 2^24 of the range.
    Random f(7);
    EXPECT_EQ(f.range(-1.f, 1.f), 0.5087705850601196f);
    EXPECT_EQ(f.range(-1.f, 1.f), 0.8986024856567383f);
    EXPECT_EQ(f.range(-1.f, 1.f), -0.7651715278625488f);
}

TEST(RandomTest, EmptyRangesDrawNothing) {
    Random r(42), untouched(42);
    EXPECT_EQ(r.range(9, 3), 9);
    EXPECT_EQ(r.range(2.f, 2.f), 2.f);
    EXPECT_EQ(r.below(0), 0u);
    EXPECT_EQ(r.range(0, 6), untouched.range(0, 6));
}

}  // namespace
}  // namespace qv
