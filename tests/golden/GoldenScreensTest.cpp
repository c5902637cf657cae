#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/Script.h"
#include "golden/GoldenImage.h"
#include "support/StateFixture.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// The stored screens are a quarter of the canvas each way (270 x 480), every pixel the mean of a
// 4 x 4 block of the full picture. A pixel differs when a channel moves by more than 16; a screen
// fails when more than 0.01 % of its pixels differ (12 of 129,600). The runs are the same to the
// pixel on every build, so the margin only absorbs a stray edge: one letter changed in a label
// already moves about 25 pixels.
constexpr int kScale = 4;
constexpr Tolerance kTolerance{16, 0.0001};

const fs::path kGoldenDir = fs::path(QV_SOURCE_DIR) / "tests" / "golden" / "screens";
const fs::path kOutputDir = fs::path(QV_BINARY_DIR) / "golden";

/// What the player has before the run.
enum class Save {
    None,    // a first start
    Player,  // twelve levels won, the tutorials seen, the day's wheel and rating prompt done
};

struct Screen {
    const char* name;
    Save save = Save::Player;
    /// Keys of the light save that differ from the player's.
    nlohmann::json light = nlohmann::json::object();
    const char* now = "2026-12-23T10:00:00";
    int level = 0;     // 1-based shortcut into a level; 0: the map
    int autoplay = 0;  // levels the built-in player wins first
    long long frames = 240;
    const char* script = "";
    /// What the run's report must say is on screen at the end, "SCREEN" or "SCREEN POPUP", so
    /// that a script gone astray fails instead of storing the wrong picture.
    const char* shows = "map";
    /// The player's settings file, when not the defaults.
    const char* settings = "";
};

struct Case {
    Screen screen;
    int language;  // 0 English, 1 Greek
    std::string name() const { return std::string(screen.name) + (language ? "_GR" : "_EN"); }
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name(); }

const std::vector<Screen> kScreens{
    {.name = "Privacy", .save = Save::None, .shows = "map Generic"},
    {.name = "MapDay"},
    {.name = "MapNight", .now = "2026-12-23T22:30:00"},
    // Balls settled, the word "bucket" found and "wa" selected.
    {.name = "Level",
     .level = 13,
     .frames = 300,
     .script = "250 tap 271 1526\n262 tap 809 1466\n274 tap 683 1533\n",
     .shows = "play"},
    {.name = "Pause", .level = 13, .frames = 260, .script = "200 press PauseGame\n", .shows = "play Pause"},
    // The same level with the words left and the star meter on.
    {.name = "LevelFacts",
     .level = 13,
     .frames = 300,
     .script = "250 tap 271 1526\n262 tap 809 1466\n274 tap 683 1533\n",
     .shows = "play",
     .settings = R"({"wordsLeft": true, "starMeter": true})"},
    // Quit from the pause popup: the map under the loss popup.
    {.name = "Loss",
     .level = 13,
     .frames = 320,
     .script = "200 press PauseGame\n230 press QuitGame\n",
     .shows = "map Loss"},
    // A won level's preview from the map.
    {.name = "Preview",
     .frames = 260,
     .script = "200 press Level4\n",
     .shows = "map Play",
     .settings = R"({"levelPreview": true})"},
    // The coin count-up has ended.
    {.name = "Victory", .autoplay = 1, .frames = 900, .shows = "play Victory"},
    {.name = "Settings", .frames = 260, .script = "200 press TriggerSettings\n", .shows = "map Settings"},
    {.name = "SettingsPlay",
     .frames = 270,
     .script = "200 press TriggerSettings\n240 press ShowSettingsPage1\n",
     .shows = "map Settings"},
    {.name = "Feedback",
     .frames = 290,
     .script = "200 press TriggerSettings\n230 press TrigFeedback\n",
     .shows = "map Feedback"},
    {.name = "CoinShop", .frames = 260, .script = "200 press TriggerCoinShop\n", .shows = "map CoinShop"},
    // The test store's own screen over the coin shop, asking to confirm a pack.
    {.name = "TestStore",
     .frames = 280,
     .script = "200 press TriggerCoinShop\n230 press BuyConsumable1\n",
     .shows = "map CoinShop"},
    {.name = "AbilityShop", .frames = 260, .script = "200 press TriggerCandyShop\n", .shows = "map CandyShop"},
    {.name = "Missions", .frames = 260, .script = "200 press TriggerMissions\n", .shows = "map Missions"},
    // The day's wheel opens by itself.
    {.name = "Wheel", .light = {{"WOFTimeStamp", "2026-12-22T00:00:00"}}, .shows = "map WOF"},
    {.name = "GetLives",
     .light = {{"lives", 0}, {"livesTimeStamp", "2026-12-23T10:00:00"}},
     .frames = 260,
     .script = "200 press TriggerGetLives\n",
     .shows = "map GetLives"},
    {.name = "Quit", .frames = 260, .script = "200 key back\n", .shows = "map Quit"},
    // Back on the map after the fifth win or later, the rating prompt.
    {.name = "Rating",
     .light = {{"hasRatedGame", false}},
     .autoplay = 1,
     .frames = 960,
     .script = "860 press MainMenu\n",
     .shows = "map Generic"},
};

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const Screen& s : kScreens)
        for (int language : {0, 1}) cases.push_back({s, language});
    return cases;
}

nlohmann::json playerLight(int language) {
    return {{"coins", 240},
            {"lives", 20},
            {"livesTimeStamp", "2026-12-23T09:00:00"},
            {"abilityA", 3},
            {"abilityB", 2},
            {"abilityC", 4},
            {"restoreLevel", 12},
            {"audioMusicVolume", 1},
            {"audioSoundsVolume", 1},
            {"WOFTimeStamp", "2026-12-23T00:00:00"},
            {"fbTimeStamp", "2026-12-23T11:00:00"},
            {"tutorialsSeen", {true, true, true, true, true, true}},
            {"hasRatedGame", true},
            {"hasAcceptedOneShotPP", true},
            {"allowNotifications", true},
            {"missionsTimeStamp", "2026-12-23T00:00:00"},
            {"missionACount", 1},
            {"missionAGoalIndex", 0},
            {"missionAClaimed", false},
            {"missionBCount", 3},
            {"missionBGoalIndex", 0},
            {"missionBClaimed", false},
            {"missionCCount", 0},
            {"missionCGoalIndex", 0},
            {"missionCClaimed", false},
            {"languageIndex", language},
            {"optedOut", false}};
}

/// Runs the game headless on a fresh data dir and returns its screen at the golden size.
RgbImage shoot(const Case& c, const fs::path& dir) {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    fs::permissions(data, fs::perms::owner_all, fs::perm_options::replace);
    if (c.screen.save == Save::Player) {
        nlohmann::json light = playerLight(c.language);
        light.update(c.screen.light);
        writeFile(data / "GameDataLight.json", light.dump());
        writeFile(data / "GameDataHeavy.json", R"({"levelsAndStarsCompleted":[3,3,2,3,1,3,2,3,3,2,3,3]})");
    }
    if (*c.screen.settings) writeFile(data / "settings.json", c.screen.settings);
    // A first start takes the desktop's language; nothing else of the machine reaches the run.
    setenv("LC_ALL", c.language ? "el_GR.UTF-8" : "en_US.UTF-8", 1);
    unsetenv("QUORVEL_OFFLINE");

    Options o;
    o.headless = true;
    o.dataDir = data.string();
    o.cacheDir = (dir / "cache").string();
    o.seed = 1;
    o.now = DateTime::parse(c.screen.now);
    o.frames = c.screen.frames;
    if (c.screen.level) o.level = c.screen.level;
    if (c.screen.autoplay) o.autoplay = c.screen.autoplay;
    o.screenshot = (dir / "screen.png").string();
    o.report = (dir / "report.json").string();
    const ScriptResult script = parseScript(c.screen.script, c.name());
    EXPECT_EQ(script.error, "");
    {
        Game game(o, script.events);
        EXPECT_EQ(game.run(), 0);
    }
    const nlohmann::json report = nlohmann::json::parse(readFile(o.report));
    std::string shows = report.value("screen", "?");
    if (report["popup"].is_string()) shows += " " + report["popup"].get<std::string>();
    EXPECT_EQ(shows, c.screen.shows);
    std::string error;
    const RgbImage full = loadPng(o.screenshot, &error);
    EXPECT_FALSE(full.empty()) << error;
    return downscale(full, kScale);
}

bool updating() {
    const char* v = std::getenv("QV_GOLDEN_UPDATE");
    return v && std::string(v) == "1";
}

class GoldenScreenTest : public ::testing::TestWithParam<Case> {};

// Each main screen and popup, in both languages, against its stored picture. After an intended
// change of a screen, `make golden-update` stores the new pictures (only those that moved).
TEST_P(GoldenScreenTest, LooksAsStored) {
    const Case& c = GetParam();
    TempDir dir;
    const RgbImage actual = shoot(c, dir.path());
    // A run that went astray (a failed script, another screen) stores nothing either.
    if (HasFailure()) return;
    const fs::path golden = kGoldenDir / (c.name() + ".png");
    const fs::path actualPath = kOutputDir / (c.name() + ".actual.png");
    const fs::path diffPath = kOutputDir / (c.name() + ".diff.png");
    fs::remove(actualPath);  // what a run before this one left
    fs::remove(diffPath);
    std::string error;
    const RgbImage expected = fs::exists(golden) ? loadPng(golden.string(), &error) : RgbImage{};
    const Comparison cmp = compare(expected, actual, kTolerance.pixelDelta);
    if (updating()) {
        if (!cmp.matches(kTolerance)) {
            ASSERT_TRUE(savePng(actual, golden.string(), &error)) << error;
            std::printf("golden: stored %s\n", golden.string().c_str());
        }
        return;
    }
    ASSERT_FALSE(expected.empty()) << "no stored picture " << golden.string() << " (" << error
                                   << "); make golden-update stores it";
    if (cmp.matches(kTolerance)) return;
    fs::create_directories(kOutputDir);
    ASSERT_TRUE(savePng(actual, actualPath.string(), &error)) << error;
    if (cmp.sameSize) {
        ASSERT_TRUE(savePng(diffImage(expected, actual, kTolerance.pixelDelta), diffPath.string(), &error)) << error;
    }
    ADD_FAILURE() << c.name() << " differs from " << golden.string() << ": "
                  << (cmp.sameSize ? std::to_string(cmp.differing) + " pixels (" + std::to_string(cmp.share * 100) +
                                         " %) move by more than " + std::to_string(kTolerance.pixelDelta) +
                                         ", at most " + std::to_string(cmp.maxDelta)
                                   : std::string("the sizes differ"))
                  << "\n  actual: " << actualPath.string() << (cmp.sameSize ? "\n  diff:   " + diffPath.string() : "")
                  << "\n  if the change is intended: make golden-update, look at the pictures, commit them";
}

// A picture whose screen left the table would go on being stored for nothing; golden-update
// removes it.
TEST(GoldenFilesTest, EveryStoredPictureHasItsScreen) {
    std::set<std::string> names;
    for (const Case& c : allCases()) names.insert(c.name() + ".png");
    for (const fs::directory_entry& e : fs::directory_iterator(kGoldenDir)) {
        if (names.count(e.path().filename().string())) continue;
        if (updating()) {
            fs::remove(e.path());
            std::printf("golden: removed %s\n", e.path().string().c_str());
        } else {
            ADD_FAILURE() << "no screen for " << e.path().string() << "; make golden-update removes it";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, GoldenScreenTest, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name(); });

}  // namespace
}  // namespace qv::test
