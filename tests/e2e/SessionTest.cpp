#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GameRun.h"
#include "support/StateFixture.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

/// Runs the game binary headless on `dataDir` with these extra arguments; returns its exit code
/// and fills `out` with what it printed.
int play(const fs::path& dataDir, const std::string& args, std::string& out) {
    return runHeadless(dataDir, "--seed 5 " + args, out);
}

nlohmann::json json(const fs::path& p) { return nlohmann::json::parse(readFile(p)); }

// A first session as a player plays it: the privacy prompt accepted, levels 1 to 6 won, the
// rating prompt answered on the way; then a second session on the same saves: the next level
// from the map, paused and quit. The save files and the reports tell that story.
TEST(SessionTest, FirstStartSixWinsTheRatingPromptThenPauseAndQuit) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    std::string out;

    ASSERT_EQ(
        play(data, "--now 2024-05-01T10:00:00 --autoplay 6 --report '" + (dir.path() / "first.json").string() + "'",
             out),
        0)
        << out;
    EXPECT_EQ(out.find("privacy prompt: accepted\n"), 0u) << out;
    const size_t fifth = out.find("level 5: ");
    const size_t rating = out.find("rating prompt: not now\n");
    const size_t sixth = out.find("level 6: ");
    ASSERT_NE(fifth, std::string::npos) << out;
    ASSERT_NE(rating, std::string::npos) << out;
    ASSERT_NE(sixth, std::string::npos) << out;
    EXPECT_LT(fifth, rating);  // offered on the way back to the map after the fifth win
    EXPECT_LT(rating, sixth);

    const nlohmann::json first = json(dir.path() / "first.json");
    EXPECT_EQ(first["popup"], "Victory");
    EXPECT_EQ(first["popups"]["victory"]["level"], "Level 6");
    const nlohmann::json light = json(data / "GameDataLight.json");
    EXPECT_TRUE(light["hasAcceptedOneShotPP"].get<bool>());
    EXPECT_TRUE(light["hasRatedGame"].get<bool>());
    EXPECT_EQ(light["lives"], 20);  // winning costs nothing
    EXPECT_EQ(json(data / "GameDataHeavy.json")["levelsAndStarsCompleted"].size(), 6u);

    // The second session: no privacy prompt this time, but the day's prize wheel, declined; level
    // 7 from the map, pause, quit.
    const fs::path script = dir.path() / "pause-quit.txt";
    writeFile(script,
              "# the wheel declined, level 7 from the map, then pause and quit\n"
              "200 press NoThanks\n"
              "250 press Level6\n"
              "410 press PauseGame\n"
              "430 key back\n"  // the back key closes the pause popup: the level goes on
              "460 press PauseGame\n"
              "500 press QuitGame\n");
    ASSERT_EQ(play(data,
                   "--now 2024-05-01T10:05:00 --frames 590 --script '" + script.string() + "' --report '" +
                       (dir.path() / "second.json").string() + "'",
                   out),
              0)
        << out;
    const nlohmann::json second = json(dir.path() / "second.json");
    EXPECT_EQ(second["screen"], "map");
    EXPECT_TRUE(second["map"]["inMM"].get<bool>());
    // The map under the loss popup, which says what the quit cost.
    EXPECT_EQ(second["popup"], "Loss");
    EXPECT_TRUE(second["popups"]["isPopupOpen"].get<bool>());
    EXPECT_EQ(second["popups"]["lives"], "19");
    const nlohmann::json after = json(data / "GameDataLight.json");
    EXPECT_EQ(after["lives"], 19);  // the level given up cost a life...
    const std::string stamp = after["livesTimeStamp"];
    EXPECT_EQ(stamp.substr(0, 15), "2024-05-01T10:0");  // ...refilled from the level's start
    EXPECT_EQ(json(data / "GameDataHeavy.json")["levelsAndStarsCompleted"].size(), 6u);  // nothing recorded
    EXPECT_EQ(after["coins"], light["coins"]);

    // A third session 25 minutes later finds the life back.
    ASSERT_EQ(
        play(data, "--now 2024-05-01T10:31:00 --frames 240 --report '" + (dir.path() / "third.json").string() + "'",
             out),
        0)
        << out;
    EXPECT_EQ(json(dir.path() / "third.json")["popups"]["lives"], "20");
}

// A player who turned the level preview and both level facts on: the preview from the map,
// started with Enter; the facts as the level runs; the quit's loss popup.
TEST(SessionTest, PreviewLevelFactsAndTheLossPopupThroughAScript) {
    TempDir dir;
    const fs::path script = dir.path() / "flow.txt";
    const std::string start =
        "220 press ActionAcceptOneShotPP\n"
        "300 press Level0\n";
    std::string out;
    // Each run on a new player's saves with those settings.
    auto run = [&](const std::string& name, const std::string& lines, int frames) {
        const fs::path data = dir.path() / name;
        fs::create_directories(data);
        writeFile(data / "settings.json", R"({"levelPreview": true, "wordsLeft": true, "starMeter": true})");
        writeFile(script, start + lines);
        const fs::path report = dir.path() / (name + ".json");
        EXPECT_EQ(play(data,
                       "--frames " + std::to_string(frames) + " --script '" + script.string() + "' --report '" +
                           report.string() + "'",
                       out),
                  0)
            << out;
        return json(report);
    };

    const nlohmann::json waiting = run("preview", "", 360);
    EXPECT_EQ(waiting["screen"], "map");
    EXPECT_EQ(waiting["popup"], "Play");

    // Enter starts it; 10 s into the level the facts read 4 words left, 11 s left for 3 stars.
    const nlohmann::json playing = run("level", "330 key return\n", 330 + 15 + 90 + 600);
    EXPECT_EQ(playing["screen"], "play");
    EXPECT_EQ(playing["level"], 1);
    EXPECT_EQ(playing["levelInfo"]["wordsLeft"], "4 / 4");
    const auto times = playing["levelInfo"]["starMeter"];
    ASSERT_EQ(times.size(), 3u);
    EXPECT_EQ(times[2], "00:11");
    EXPECT_EQ(times[1], "00:31");
    EXPECT_EQ(times[0], "01:21");

    const nlohmann::json quit = run("quit", "330 key return\n600 press PauseGame\n640 press QuitGame\n", 760);
    EXPECT_EQ(quit["screen"], "map");
    EXPECT_EQ(quit["popup"], "Loss");
    EXPECT_EQ(quit["popups"]["lives"], "19");
}

}  // namespace
}  // namespace qv::test
