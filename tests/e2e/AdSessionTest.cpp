/*
 * Launches the real game binary through the shell with prepared save files, a frame script and ad
 * settings from the environment, then judges it by the JSON report and the save it leaves. Each
 * run depends on the saves being written first, since the game both reads and rewrites that
 * directory. One clip is observed twice, by stopping the same script at different frame counts,
 * and a last run covers having no connection and no video.
 */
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

/// One headless run on the house ads (ready after half a second); returns the report.
nlohmann::json play(const fs::path& dataDir, const fs::path& script, int frames, const std::string& env = "") {
    // The report sits beside the data directory and carries the frame count in its name, so runs
    // of 360 and 700 frames leave separate files.
    const fs::path report = dataDir.parent_path() / ("report-" + std::to_string(frames) + ".json");
    // `env` comes before the fixed QUORVEL_ADS, and in a shell the later assignment of a name
    // wins. Other ad settings therefore can't be passed through `env`; the offline run builds its
    // own command line.
    const std::string cmd = env + " QUORVEL_ADS='{\"loadSeconds\":0.5}' '" + kGame.string() +
                            "' --headless --seed 5 --now 2024-05-01T10:00:00 --data-dir '" + dataDir.string() +
                            "' --script '" + script.string() + "' --frames " + std::to_string(frames) + " --report '" +
                            report.string() + "' > /dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    // ASSERT_* needs a void function, so a failed run is recorded here and the function still
    // returns.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    // With exceptions off, an unparsable report comes back as a discarded value, which the caller
    // can test.
    return nlohmann::json::parse(readFile(report), nullptr, false);
}

void prepare(const fs::path& data, int coins) {
    // A finished run has changed the saves, so the directory is emptied to make each run start
    // from exactly `coins`.
    fs::remove_all(data);
    fs::create_directories(data);
    // The stamps fall on the same day as the fixed --now, and `restoreLevel` matches the three
    // completed levels in the heavy file.
    nlohmann::json light = {{"coins", coins},
                            {"lives", 20},
                            {"livesTimeStamp", "2024-05-01T09:00:00"},
                            {"restoreLevel", 3},
                            {"WOFTimeStamp", "2024-05-01T08:00:00"},
                            {"missionsTimeStamp", "2024-05-01T08:00:00"},
                            {"tutorialsSeen", {true, true, true, true, true, true}},
                            {"hasRatedGame", true},
                            {"hasAcceptedOneShotPP", true},
                            {"languageIndex", 0}};
    writeFile(data / "GameDataLight.json", light.dump());
    writeFile(data / "GameDataHeavy.json", nlohmann::json{{"levelsAndStarsCompleted", {3, 3, 3}}}.dump());
}

// The coin shop's video: pressed on the map, the clip plays full-screen with the loading overlay
// under it; watched to the end, its coins are in the save.
TEST(AdSessionTest, CoinsForAVideoWatchedToTheEndLandInTheSave) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    const fs::path script = dir.path() / "video.txt";
    writeFile(script, "200 press TriggerCoinShop\n240 press AdForCoins\n");

    prepare(data, 100);
    // Frame 360 is 120 frames after the press at 240, while the clip is still showing; the coins
    // must still be 100 then.
    const nlohmann::json mid = play(data, script, 360);
    ASSERT_FALSE(mid.is_discarded());
    const auto& showing = mid["ads"]["showing"];
    ASSERT_TRUE(showing.is_object()) << mid["ads"].dump();
    EXPECT_EQ(showing["placement"], "rewardedVideo");
    EXPECT_EQ(showing["provider"], "house");
    EXPECT_GT(showing["secondsLeft"].get<double>(), 2);
    EXPECT_TRUE(mid["ads"]["loadingOverlay"].get<bool>());
    EXPECT_EQ(mid["light"]["coins"], 100);

    prepare(data, 100);
    const nlohmann::json end = play(data, script, 700);
    EXPECT_TRUE(end["ads"]["showing"].is_null());
    // The size of the reward is left open: the total is taken from the report and must also be in
    // the file. The text searched for has no space after the colon, so it relies on the save being
    // compact JSON.
    const int coins = end["light"]["coins"];
    EXPECT_GT(coins, 100);
    EXPECT_NE(readFile(data / "GameDataLight.json").find("\"coins\":" + std::to_string(coins)), std::string::npos);

    // Offline, with nothing ready: the message says there is no connection, and nothing is paid.
    const fs::path offline = dir.path() / "offline.txt";
    writeFile(offline, "200 press TriggerCoinShop\n210 press AdForCoins\n");
    prepare(data, 100);
    const std::string none = "QUORVEL_OFFLINE=1 QUORVEL_ADS='{\"fill\":{\"rewardedVideo\":false}}'";
    const fs::path report = dir.path() / "offline.json";
    const std::string cmd =
        none + " '" + kGame.string() + "' --headless --seed 5 --now 2024-05-01T10:00:00 --data-dir '" + data.string() +
        "' --script '" + offline.string() + "' --frames 300 --report '" + report.string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const nlohmann::json off = nlohmann::json::parse(readFile(report));
    EXPECT_EQ(off["popup"], "Generic");
    EXPECT_EQ(off["light"]["coins"], 100);
}

}  // namespace
}  // namespace qv::test
