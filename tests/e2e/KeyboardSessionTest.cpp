/*
 * Plays one level twice per language through the headless game: the first run only reports the
 * level's words, the second types them from a generated script and must win. Both runs start from
 * identical prepared saves in separate directories, so nothing the first run writes reaches the
 * second.
 */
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
    // The fixed seed and clock are shared by both runs, since the words read from the first report
    // must be the ones the second run asks for.
    return runHeadless(dataDir, "--seed 5 --now 2024-05-01T10:00:00 " + args, out);
}

/// A player with five won levels and the tutorials behind them, in English or Greek.
void prepare(const fs::path& data, int language) {
    fs::create_directories(data);
    // The wheel's stamp falls on the same day as the clock passed by play(), so the day's prize
    // wheel counts as taken; restoreLevel agrees with the five entries in the heavy save.
    const nlohmann::json light = {{"coins", 400},
                                  {"lives", 20},
                                  {"livesTimeStamp", "2024-05-01T09:00:00"},
                                  {"restoreLevel", 5},
                                  {"WOFTimeStamp", "2024-05-01T08:00:00"},
                                  {"tutorialsSeen", {true, true, true, true, true, true}},
                                  {"hasRatedGame", true},
                                  {"hasAcceptedOneShotPP", true},
                                  {"languageIndex", language}};
    writeFile(data / "GameDataLight.json", light.dump());
    writeFile(data / "GameDataHeavy.json", nlohmann::json{{"levelsAndStarsCompleted", {3, 3, 3, 3, 3}}}.dump());
}

// Level 6 is read from a first run's report, then won by typing only: each word typed as a
// player would, upper case and without its accents, one line a word.
TEST(KeyboardSessionTest, ALevelIsWonByTypingOnlyInEnglishAndInGreek) {
    for (const int language : {0, 1}) {
        TempDir dir;
        std::string out;
        const fs::path first = dir.path() / "first" / "data";
        prepare(first, language);
        ASSERT_EQ(play(first, "--level 6 --frames 100 --report '" + (dir.path() / "r.json").string() + "'", out), 0)
            << out;
        const nlohmann::json before = nlohmann::json::parse(readFile(dir.path() / "r.json"));
        ASSERT_EQ(before["playing"], true);
        // Without words the loop below would build an empty script, so the test stops here; a
        // failed ASSERT also skips the remaining language.
        ASSERT_GE(before["words"].size(), 2u);

        std::string script;
        // Typing starts at the frame where the first run ended, with the level known to be in
        // play, and goes on every 10 frames.
        int frame = 100;
        for (const auto& w : before["words"]) {
            std::string typed = text::toUpper(w.get<std::string>());
            typed = text::toUtf8(text::foldForMatch(typed));  // no accents, final sigma as σ
            script += std::to_string(frame) + " type " + text::toUpper(typed) + "\n";
            frame += 10;
        }
        const fs::path scriptFile = dir.path() / "typing.txt";
        writeFile(scriptFile, script);
        const fs::path second = dir.path() / "second" / "data";
        prepare(second, language);
        // With four words the last is typed at frame 130 and frame ends at 140, so the run lasts
        // 200 frames and leaves 70 for the win to register.
        ASSERT_EQ(play(second,
                       "--level 6 --frames " + std::to_string(frame + 60) + " --script '" + scriptFile.string() +
                           "' --report '" + (dir.path() / "won.json").string() + "'",
                       out),
                  0)
            << out;
        const nlohmann::json won = nlohmann::json::parse(readFile(dir.path() / "won.json"));
        EXPECT_EQ(won["playing"], false) << script;
        EXPECT_EQ(won["result"]["level"], 6) << won["result"].dump();
        // Five prepared wins plus this one.
        EXPECT_EQ(won["heavy"]["levelsAndStarsCompleted"].size(), 6u) << script;
    }
}

}  // namespace
}  // namespace qv::test
