#include <gtest/gtest.h>
#include <stdlib.h>

#include "app/App.h"
#include "app/TrailerMode.h"
#include "support/StateFixture.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

/// XDG_DATA_HOME and XDG_CACHE_HOME pointed into a temporary home for one test.
class TrailerSavesTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_DATA_HOME", (home.path() / "share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home.path() / "cache").c_str(), 1);
        player = home.path() / "share" / "quorvel";
        fs::create_directories(player);
        // A player's saves with real progress.
        for (const char* f : {"GameDataLight.json", "GameDataHeavy.json", "prefs.json"})
            fs::copy_file(fs::path(QV_SOURCE_DIR) / "tests/play/data/save-3-wins" / f, player / f);
    }
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CACHE_HOME");
    }
    std::map<std::string, std::string> playerFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(player))
            if (e.is_regular_file()) files[e.path().string()] = readFile(e.path());
        return files;
    }
    int run(std::vector<std::string> args) {
        args.insert(args.begin(), "quorvel");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        return runApp(static_cast<int>(argv.size()), argv.data());
    }

    TempDir home;
    fs::path player;
};

TEST_F(TrailerSavesTest, ARunWithFabricatedProgressNeverTouchesThePlayersSaves) {
    const auto before = playerFiles();
    const fs::path script = home.path() / "trailer.txt";
    // Accept the privacy prompt (a save), jump into level 12 and spend a help (another save).
    writeFile(script, "130 press ActionAcceptOneShotPP\n200 key space\n330 press AbilA\n");
    ASSERT_EQ(run({"--headless", "--seed", "3", "--trailer", "12", "--script", script.string(), "--frames", "400"}), 0);
    EXPECT_EQ(playerFiles(), before);

    const TrailerDirs dirs = trailerDirs(Options{});
    const std::string light = readFile(fs::path(dirs.dataDir) / "GameDataLight.json");
    EXPECT_NE(light.find("\"hasAcceptedOneShotPP\":true"), std::string::npos) << light;
    EXPECT_NE(dirs.note.find(dirs.dataDir), std::string::npos);

    // Pointed at the player's dir on purpose, in any spelling, the mode refuses to start.
    for (const std::string& d : {player.string(), player.string() + "/", (player / ".." / "quorvel").string()})
        EXPECT_EQ(run({"--headless", "--trailer", "3", "--data-dir", d, "--frames", "10"}), 2) << d;
    EXPECT_EQ(playerFiles(), before);

    // Any other dir is the run's own.
    const fs::path own = home.path() / "takes";
    EXPECT_EQ(run({"--headless", "--trailer", "3", "--data-dir", own.string(), "--level", "1", "--frames", "30"}), 0);
    EXPECT_TRUE(fs::exists(own / "GameDataLight.json"));
}

}  // namespace
}  // namespace qv::test
