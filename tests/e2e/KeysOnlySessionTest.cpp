#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/text/Text.h"
#include "support/GameRun.h"
#include "support/StateFixture.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

int play(const fs::path& dataDir, const std::string& args, std::string& out) {
    return runHeadless(dataDir, "--seed 3 --now 2024-05-01T10:00:00 " + args, out);
}

/// A player with five won levels and the tutorials behind them.
void prepare(const fs::path& data) {
    fs::create_directories(data);
    const nlohmann::json light = {{"coins", 400},
                                  {"lives", 20},
                                  {"livesTimeStamp", "2024-05-01T09:00:00"},
                                  {"restoreLevel", 5},
                                  {"WOFTimeStamp", "2024-05-01T08:00:00"},
                                  {"tutorialsSeen", {true, true, true, true, true, true}},
                                  {"hasRatedGame", true},
                                  {"hasAcceptedOneShotPP", true},
                                  {"languageIndex", 0}};
    writeFile(data / "GameDataLight.json", light.dump());
    writeFile(data / "GameDataHeavy.json", nlohmann::json{{"levelsAndStarsCompleted", {3, 3, 3, 3, 3}}}.dump());
}

// From the map into a level, through the pause popup, a win and the victory panel on to the
// next level, with the keyboard alone: Tab shows the focus, Enter presses, Escape pauses, and
// the level's words are typed.
TEST(KeysOnlySessionTest, MapLevelPauseAndVictoryWithTheKeyboardAlone) {
    TempDir dir;
    std::string out;
    const std::string start = "200 key tab\n201 key enter\n";
    const fs::path startFile = dir.path() / "start.txt";
    writeFile(startFile, start);
    const fs::path first = dir.path() / "first" / "data";
    prepare(first);
    ASSERT_EQ(
        play(first,
             "--frames 400 --script '" + startFile.string() + "' --report '" + (dir.path() / "r.json").string() + "'",
             out),
        0)
        << out;
    const nlohmann::json inLevel = nlohmann::json::parse(readFile(dir.path() / "r.json"));
    ASSERT_EQ(inLevel["playing"], true) << inLevel.dump();
    ASSERT_EQ(inLevel["keyFocus"], nullptr);  // no ring over a level in play

    std::string script = start + "410 key back\n450 key tab\n451 key return\n";
    int frame = 500;
    for (const auto& w : inLevel["words"]) {
        script += std::to_string(frame) + " type " + text::toUtf8(text::foldForMatch(w.get<std::string>())) + "\n";
        frame += 10;
    }
    // The victory panel: its Next button takes the focus first.
    script += std::to_string(frame + 240) + " key tab\n" + std::to_string(frame + 250) + " key enter\n";
    const fs::path scriptFile = dir.path() / "keys.txt";
    writeFile(scriptFile, script);
    const fs::path second = dir.path() / "second" / "data";
    prepare(second);
    ASSERT_EQ(play(second,
                   "--frames " + std::to_string(frame + 450) + " --script '" + scriptFile.string() + "' --report '" +
                       (dir.path() / "next.json").string() + "'",
                   out),
              0)
        << out;
    const nlohmann::json next = nlohmann::json::parse(readFile(dir.path() / "next.json"));
    EXPECT_EQ(next["heavy"]["levelsAndStarsCompleted"].size(), 6u) << script;
    EXPECT_EQ(next["playing"], true) << next.dump().substr(0, 2000);
    EXPECT_EQ(next["popup"], nullptr);
}

}  // namespace
}  // namespace qv::test
