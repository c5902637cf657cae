#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GameRun.h"
#include "support/StateFixture.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

int play(const fs::path& dataDir, const std::string& args, std::string& out) {
    return runHeadless(dataDir, "--seed 5 --now 2024-05-01T10:00:00 " + args, out);
}

/// A player with 20 won levels, 400 coins, one charge of A and five of B and C, every prompt and
/// tutorial behind them and today's prize wheel taken.
void prepare(const fs::path& data) {
    fs::create_directories(data);
    nlohmann::json light = {{"coins", 400},
                            {"lives", 20},
                            {"livesTimeStamp", "2024-05-01T09:00:00"},
                            {"abilityA", 1},
                            {"abilityB", 5},
                            {"abilityC", 5},
                            {"restoreLevel", 20},
                            {"WOFTimeStamp", "2024-05-01T08:00:00"},
                            {"tutorialsSeen", {true, true, true, true, false, false}},
                            {"hasRatedGame", true},
                            {"hasAcceptedOneShotPP", true},
                            {"languageIndex", 0}};
    writeFile(data / "GameDataLight.json", light.dump());
    writeFile(data / "GameDataHeavy.json", nlohmann::json{{"levelsAndStarsCompleted", std::vector<int>(20, 3)}}.dump());
}

// Level 21 from a prepared save, played by the built-in player while the script uses A, B and C,
// presses A again at no charge (the shop opens over the paused level), buys five charges of A
// and closes the shop; the level is then won.
TEST(HelpsSessionTest, Level21WithAllThreeHelpsTheShopAtNoChargeAPurchaseAndTheWin) {
    TempDir dir;
    const fs::path script = dir.path() / "helps.txt";
    writeFile(script,
              "100 press AbilA\n"
              "112 press AbilB\n"
              "124 press AbilC\n"
              "136 press AbilA\n"  // no charge left: the ability shop
              "170 press BuyAbilities0\n"
              "200 press TrigClose\n");
    std::string out;

    // Under the shop: the helps were used, the level waits.
    const fs::path first = dir.path() / "first" / "data";
    prepare(first);
    ASSERT_EQ(play(first,
                   "--autoplay 1 --frames 150 --script '" + script.string() + "' --report '" +
                       (dir.path() / "shop.json").string() + "'",
                   out),
              0)
        << out;
    const nlohmann::json shop = nlohmann::json::parse(readFile(dir.path() / "shop.json"));
    EXPECT_EQ(shop["popup"], "CandyShop");
    EXPECT_EQ(shop["level"], 21);
    EXPECT_EQ(shop["playing"], true);
    EXPECT_EQ(shop["light"]["abilityA"], 0);
    EXPECT_EQ(shop["light"]["abilityB"], 4);
    EXPECT_EQ(shop["light"]["abilityC"], 4);
    EXPECT_EQ(shop["shop"]["slots"][0]["enabled"], true);  // 400 coins buy A
    EXPECT_EQ(shop["shop"]["slots"][1]["enabled"], true);
    int joined = 0;
    for (const auto& word : shop["pieces"]) joined += word.size() == 1 ? 1 : 0;
    EXPECT_GE(joined, 1);

    // The whole run: the purchase and the win, saved.
    const fs::path second = dir.path() / "second" / "data";
    prepare(second);
    ASSERT_EQ(play(second,
                   "--autoplay 1 --frames 420 --script '" + script.string() + "' --report '" +
                       (dir.path() / "end.json").string() + "'",
                   out),
              0)
        << out;
    EXPECT_NE(out.find("level 21: "), std::string::npos) << out;
    const nlohmann::json end = nlohmann::json::parse(readFile(dir.path() / "end.json"));
    EXPECT_EQ(end["result"]["level"], 21);
    EXPECT_EQ(end["result"]["first"], true);
    const nlohmann::json saved = nlohmann::json::parse(readFile(second / "GameDataLight.json"));
    EXPECT_EQ(saved["abilityA"], 5);
    EXPECT_EQ(saved["abilityB"], 4);
    EXPECT_EQ(saved["abilityC"], 4);
    // 390 for the charges; the win (and any mission it completed) paid on top of the 10 left.
    EXPECT_GE(saved["coins"].get<int>(), 10 + end["result"]["coins"].get<int>());
    EXPECT_LT(saved["coins"].get<int>(), 400);
    EXPECT_EQ(nlohmann::json::parse(readFile(second / "GameDataHeavy.json"))["levelsAndStarsCompleted"].size(), 21u);
}

// The built-in player with the helps: each help once a level while it can act, and every level won.
TEST(HelpsSessionTest, AutoplayWithHelpsWinsWholeLevelsUsingEachHelp) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    prepare(data);
    std::string out;
    ASSERT_EQ(play(data, "--autoplay 3 --autoplay-helps", out), 0) << out;
    EXPECT_NE(out.find("level 21: "), std::string::npos) << out;
    EXPECT_NE(out.find("level 23: "), std::string::npos) << out;
    EXPECT_NE(out.find("helps ABC"), std::string::npos) << out;
    const nlohmann::json saved = nlohmann::json::parse(readFile(data / "GameDataLight.json"));
    EXPECT_LT(saved["abilityB"].get<int>(), 5);
    EXPECT_LT(saved["abilityC"].get<int>(), 5);
}

}  // namespace
}  // namespace qv::test
