#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/StateFixture.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

const fs::path kGame = fs::path(QV_BINARY_DIR) / "bin" / "quorvel";

int run(const fs::path& dataDir, const std::string& args, std::string& out) {
    const fs::path log = dataDir.parent_path() / "stdout.txt";
    const std::string cmd = "'" + kGame.string() + "' --headless --seed 9 --data-dir '" + dataDir.string() + "' " +
                            args + " > '" + log.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    out = readFile(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json json(const fs::path& p) { return nlohmann::json::parse(readFile(p)); }

int abilities(const nlohmann::json& light) {
    return light["abilityA"].get<int>() + light["abilityB"].get<int>() + light["abilityC"].get<int>();
}

/// What the wheel's last spin paid, as the light record shows it: coins, or one ability charge.
void expectPaid(const nlohmann::json& wheel, const nlohmann::json& before, const nlohmann::json& after) {
    const std::string prize = wheel["lastPrize"];
    if (prize.find("coins") != std::string::npos)
        EXPECT_EQ(after["coins"].get<int>() - before["coins"].get<int>(), std::stoi(prize)) << prize;
    else
        EXPECT_EQ(abilities(after) - abilities(before), 1) << prize;
}

// Two days as a player lives them: on day 1 the missions are drawn, a first win pays the
// mission of a fast win, and the next start that day brings the wheel, which autoplay spins;
// on day 2 a script spins the wheel again and opens the missions popup on new, cleared goals.
TEST(DailyTest, TwoDaysOfMissionsAndTheWheel) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    const fs::path report = dir.path() / "report.json";
    std::string out;

    // Day 1, first start: no wheel before the first win; the win completes mission B.
    ASSERT_EQ(run(data, "--now 2024-05-01T10:00:00 --autoplay 1 --report '" + report.string() + "'", out), 0) << out;
    EXPECT_EQ(out.find("prize wheel"), std::string::npos) << out;
    nlohmann::json day1 = json(data / "GameDataLight.json");
    EXPECT_EQ(day1["missionsTimeStamp"], "2024-05-01T00:00:00");
    EXPECT_TRUE(day1["missionBClaimed"].get<bool>());
    EXPECT_EQ(day1["missionACount"], 1);
    nlohmann::json r = json(report);
    EXPECT_EQ(r["missions"][1]["percent"], "100%");
    EXPECT_EQ(r["missions"][0]["line"], "Win 5 levels");
    EXPECT_TRUE(r["wheel"]["lastPrize"].is_null());

    // Day 1, a second start: the same missions go on, and the wheel opens by itself.
    ASSERT_EQ(run(data, "--now 2024-05-01T12:00:00 --autoplay 1 --report '" + report.string() + "'", out), 0) << out;
    const size_t wheelLine = out.find("prize wheel: ");
    ASSERT_NE(wheelLine, std::string::npos) << out;
    EXPECT_LT(wheelLine, out.find("level 2: "));
    const nlohmann::json spun1 = json(data / "GameDataLight.json");
    r = json(report);
    EXPECT_EQ(spun1["missionsTimeStamp"], "2024-05-01T00:00:00");
    EXPECT_EQ(spun1["missionACount"], 2);
    EXPECT_EQ(spun1["WOFTimeStamp"].get<std::string>().substr(0, 10), "2024-05-01");
    EXPECT_FALSE(r["wheel"]["due"].get<bool>());
    EXPECT_FALSE(r["wheel"]["lastPrize"].is_null());

    // Day 2 by a script: the wheel again (spin, wait, collect), then the missions popup.
    const fs::path script = dir.path() / "day2.txt";
    writeFile(script,
              "# the day's wheel, then the missions\n"
              "240 press Spin\n"
              "300 key back\n"  // ignored while the wheel spins
              "720 press Spin\n"
              "800 press TriggerMissions\n");
    ASSERT_EQ(run(data,
                  "--now 2024-05-02T08:30:00 --frames 860 --script '" + script.string() + "' --report '" +
                      report.string() + "'",
                  out),
              0)
        << out;
    const nlohmann::json day2 = json(data / "GameDataLight.json");
    r = json(report);
    EXPECT_EQ(r["popup"], "Missions");
    EXPECT_EQ(day2["missionsTimeStamp"], "2024-05-02T00:00:00");
    for (const auto& m : r["missions"]) {
        EXPECT_EQ(m["count"], 0) << m;
        EXPECT_FALSE(m["claimed"].get<bool>()) << m;
        EXPECT_EQ(m["percent"], "0%") << m;
    }
    EXPECT_EQ(day2["WOFTimeStamp"].get<std::string>().substr(0, 10), "2024-05-02");
    ASSERT_FALSE(r["wheel"]["lastPrize"].is_null());
    expectPaid(r["wheel"], spun1, day2);
}

}  // namespace
}  // namespace qv::test
