/*
 * Checks the value helpers that game logic relies on for repeatable results: time stamps, a clock
 * moved by hand, rounding and interpolation, and random ranges. The tests are independent of each
 * other. Times are parsed from fixed stamps and random generators get fixed seeds, so nothing
 * depends on the real time or on chance between runs.
 */
#include <gtest/gtest.h>

#include <set>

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

}  // namespace
}  // namespace qv
