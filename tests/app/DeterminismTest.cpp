#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "support/StateFixture.h"

namespace qv::test {
namespace {

/// One headless run of the whole game, in process, on its own data dir; returns its report.
nlohmann::json runOnce(const std::filesystem::path& dataDir, unsigned long long seed) {
    Options o;
    o.headless = true;
    o.dataDir = dataDir.string();
    o.cacheDir = (dataDir / "cache").string();
    o.seed = seed;
    o.now = DateTime::parse("2026-12-23T10:00:00");
    o.level = 3;
    o.frames = 900;
    o.report = (dataDir / "report.json").string();
    std::vector<ScriptEvent> script;
    // Taps across the field while the balls tumble: the same taps must hit the same balls.
    for (int i = 0; i < 12; ++i) {
        ScriptEvent e;
        e.frame = 200 + 40 * i;
        e.kind = ScriptEvent::Kind::Tap;
        e.position = {380.f + 30.f * static_cast<float>(i % 6), 1450.f + 20.f * static_cast<float>(i % 4)};
        script.push_back(e);
    }
    Game game(o, script);
    EXPECT_EQ(game.run(), 0);
    return nlohmann::json::parse(readFile(o.report));
}

TEST(DeterminismTest, TheSameSeedAndInputGiveTheSameRun) {
    TempDir a, b, c;
    const nlohmann::json first = runOnce(a.path(), 11);
    const nlohmann::json second = runOnce(b.path(), 11);
    ASSERT_FALSE(first["balls"].empty());
    // The whole state after the run, balls' positions to the last bit included.
    EXPECT_EQ(std::hash<std::string>{}(first.dump()), std::hash<std::string>{}(second.dump()));
    EXPECT_EQ(first, second);
    const nlohmann::json other = runOnce(c.path(), 12);
    EXPECT_NE(first["balls"], other["balls"]);  // and the seed really steers it
}

}  // namespace
}  // namespace qv::test
