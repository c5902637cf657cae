#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <vector>

#include "reliability/RunGame.h"
#include "state/DataHolder.h"
#include "state/SaveRanges.h"
#include "support/StateFixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::StateFixture;
using test::writeFile;

class SaveFaultsTest : public StateFixture {};

// Whatever a file says, what the game gets is within range: a level index the map can page to,
// stars it can draw, counts it can loop over.
TEST_F(SaveFaultsTest, ValuesFromAFileAreBroughtIntoRange) {
    struct Case {
        std::string light;
        int restoreLevel, lives, coins, abilityA, languageIndex;
    };
    const std::vector<Case> cases = {
        {R"({"restoreLevel":-100})", 0, 20, 0, 5, -1},
        {R"({"restoreLevel":-1000,"lives":-5,"coins":-1})", 0, 0, 0, 5, -1},
        {R"({"restoreLevel":2147483647,"lives":500,"coins":2147483647,"abilityA":-9,"languageIndex":7})", 999, 20,
         SaveRanges::kMaxCoins, 0, -1},
        {R"({"restoreLevel":999,"lives":3,"coins":12,"abilityA":2,"languageIndex":1})", 999, 3, 12, 2, 1},
    };
    for (const Case& c : cases) {
        writeFile(dataPath("GameDataLight.json"), c.light);
        restart();
        const SeriaDataLight& d = DataHolder::DataLight();
        EXPECT_EQ(d.restoreLevel, c.restoreLevel) << c.light;
        EXPECT_EQ(d.lives, c.lives) << c.light;
        EXPECT_EQ(d.coins, c.coins) << c.light;
        EXPECT_EQ(d.abilityA, c.abilityA) << c.light;
        EXPECT_EQ(d.languageIndex, c.languageIndex) << c.light;
        // A value out of range is not damage: the file is used, not kept aside.
        EXPECT_FALSE(fs::exists(dataPath("GameDataLight.json.unreadable-1")));
    }

    writeFile(dataPath("GameDataLight.json"), R"({"zephName":["ab12","cd34"],"zephTodayCount":[-4],)"
                                              R"("zephTotalCount":[1,2,3,4]})");
    std::string heavy = "{\"levelsAndStarsCompleted\":[9,-1,2";
    for (int i = 0; i < 1500; ++i) heavy += ",3";
    writeFile(dataPath("GameDataHeavy.json"), heavy + "]}");
    restart();
    const SeriaDataLight& d = DataHolder::DataLight();
    EXPECT_EQ(d.zephTodayCount, (std::vector<int>{0, 0}));
    EXPECT_EQ(d.zephTotalCount, (std::vector<int>{1, 2}));
    const auto& stars = DataHolder::DataHeavy().levelsAndStarsCompleted;
    ASSERT_EQ(stars.size(), 1000u);
    EXPECT_EQ(stars[0], 3);
    EXPECT_EQ(stars[1], 0);
    EXPECT_EQ(stars[2], 2);
}

TEST(SaveRangesTest, CoinSumsSaturate) {
    EXPECT_EQ(SaveRanges::addCoins(INT_MAX, 15), SaveRanges::kMaxCoins);
    EXPECT_EQ(SaveRanges::addCoins(SaveRanges::kMaxCoins - 5, 15), SaveRanges::kMaxCoins);
    EXPECT_EQ(SaveRanges::addCoins(10, -50), 0);
    EXPECT_EQ(SaveRanges::addCoins(10, 15), 25);
    EXPECT_EQ(SaveRanges::multiplyCoins(INT_MAX, 4), SaveRanges::kMaxCoins);
    EXPECT_EQ(SaveRanges::multiplyCoins(15, 4), 60);
}

/// While alive, every new descriptor is refused with EMFILE: a passing shortage that the
/// saves must take for what it is, not for damage.
class NoFreeDescriptors {
public:
    NoFreeDescriptors() {
        getrlimit(RLIMIT_NOFILE, &old_);
        rlimit low = old_;
        low.rlim_cur = 256;
        setrlimit(RLIMIT_NOFILE, &low);
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0) break;
            fds_.push_back(fd);
        }
    }
    ~NoFreeDescriptors() {
        for (const int fd : fds_) ::close(fd);
        setrlimit(RLIMIT_NOFILE, &old_);
    }

private:
    rlimit old_{};
    std::vector<int> fds_;
};

// A healthy save that cannot be opened right now is not damage: it stays where it is, nothing is
// set aside, and no save of this run writes over it.
TEST_F(SaveFaultsTest, AFileThatCannotBeOpenedIsNeitherSetAsideNorOverwritten) {
    DataHolder::DataHeavy().levelsAndStarsCompleted = {3, 3};
    DataHolder::SaveHeavyData(false);
    DataHolder::DataHeavy().levelsAndStarsCompleted = {3, 3, 3};
    DataHolder::DataLight().coins = 40;
    DataHolder::SaveLightData(false);
    DataHolder::SaveHeavyData(false);
    const std::string heavy = readFile(dataPath("GameDataHeavy.json"));
    const std::string light = readFile(dataPath("GameDataLight.json"));

    restart();
    testing::internal::CaptureStderr();
    {
        NoFreeDescriptors shortage;
        DataHolder::DataHeavy();
        DataHolder::DataLight();
    }
    // The run goes on: a win is held in memory, and its save does not replace the good files.
    DataHolder::DataHeavy().levelsAndStarsCompleted.push_back(1);
    DataHolder::SaveLightData(false);
    DataHolder::SaveHeavyData(false);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot read " + dataPath("GameDataHeavy.json").string()), std::string::npos) << err;
    EXPECT_NE(err.find("could not save"), std::string::npos) << err;
    EXPECT_EQ(readFile(dataPath("GameDataHeavy.json")), heavy);
    EXPECT_EQ(readFile(dataPath("GameDataLight.json")), light);
    for (const auto& e : fs::directory_iterator(dataPath("")))
        EXPECT_EQ(e.path().string().find("unreadable"), std::string::npos) << e.path();
    EXPECT_FALSE(DataHolder::RetryFailedSaves());

    // The next run reads them as they were.
    restart();
    EXPECT_EQ(DataHolder::DataHeavy().levelsAndStarsCompleted, (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(DataHolder::DataLight().coins, 40);
}

TEST_F(SaveFaultsTest, PrefsThatCannotBeOpenedAreNeitherSetAsideNorOverwritten) {
    prefs->setInt("Coins", 70);
    prefs->setInt("Coins", 71);
    const std::string before = readFile(dataPath("prefs.json"));
    DataHolder::reset();
    prefs.reset();
    testing::internal::CaptureStderr();
    {
        NoFreeDescriptors shortage;
        prefs = std::make_unique<Prefs>(*storage);
    }
    prefs->setInt("Coins", 5);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(dataPath("prefs.json")), before);
    EXPECT_FALSE(fs::exists(dataPath("prefs.json.unreadable-1")));
    restart();
    EXPECT_EQ(prefs->getInt("Coins"), 71);
}

// A save that fails says so once per cause, keeps trying at each save, and says when it works
// again; until then nothing claims all is saved.
TEST_F(SaveFaultsTest, FailedSavesAreReportedOnceAndRetried) {
    DataHolder::DataLight().coins = 55;
    DataHolder::SaveLightData(false);
    const fs::path data = dir.path() / "data";
    fs::rename(data, dir.path() / "moved");
    writeFile(data, "not a dir");  // every write fails from now on

    testing::internal::CaptureStderr();
    for (int coins = 56; coins < 60; ++coins) {
        DataHolder::DataLight().coins = coins;
        DataHolder::SaveLightData(false);
    }
    EXPECT_FALSE(DataHolder::RetryFailedSaves());
    std::string err = testing::internal::GetCapturedStderr();
    const std::string line = "could not save " + (data / "GameDataLight.json").string();
    ASSERT_NE(err.find(line), std::string::npos) << err;
    EXPECT_EQ(err.find(line, err.find(line) + 1), std::string::npos) << "said more than once:\n" << err;
    EXPECT_EQ(DataHolder::DataLight().coins, 59);

    fs::remove(data);
    fs::rename(dir.path() / "moved", data);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(DataHolder::RetryFailedSaves());
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("saved again"), std::string::npos) << err;
    restart();
    EXPECT_EQ(DataHolder::DataLight().coins, 59);
}

class StartUpTest : public ::testing::Test {
protected:
    test::TempDir tmp;
};

// A light file that parses but holds a level far out of range once crashed every start.
TEST_F(StartUpTest, OutOfRangeLevelsInASaveStartTheMap) {
    for (const char* level : {"-100", "-1000", "2147483647"}) {
        const fs::path data = tmp.path() / ("data" + std::string(level));
        fs::create_directories(data);
        writeFile(data / "GameDataLight.json",
                  std::string("{\"restoreLevel\":") + level + ",\"hasAcceptedOneShotPP\":true,\"languageIndex\":0}");
        const auto r = test::runGame(tmp.path(), "--headless --frames 300 --data-dir '" + data.string() + "'");
        EXPECT_EQ(r.code, 0) << level << ": signal " << r.signal << "\n" << r.out;
    }
}

TEST_F(StartUpTest, AnUnusableDataDirStopsTheStartWithTheReason) {
    writeFile(tmp.path() / "plain-file", "x");
    struct Case {
        std::string dir, reason;
    };
    for (const Case& c :
         std::vector<Case>{{"plain-file", "is not a directory"}, {"plain-file/below", "cannot be created"}}) {
        const auto r = test::runGame(tmp.path(), "--headless --frames 5 --data-dir " + c.dir);
        EXPECT_EQ(r.code, 2) << c.dir << "\n" << r.out;
        EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
    }
    EXPECT_FALSE(fs::exists(tmp.path() / "plain-file-cache"));
}

TEST_F(StartUpTest, ARelativeDataDirHoldsEverySaveDirectly) {
    const auto r = test::runGame(tmp.path(), "--headless --frames 200 --data-dir saves");
    ASSERT_EQ(r.code, 0) << r.out;
    for (const char* f : {"GameDataLight.json", "GameDataHeavy.json"})
        EXPECT_TRUE(fs::exists(tmp.path() / "saves" / f)) << f;
    EXPECT_FALSE(fs::exists(tmp.path() / "saves" / "saves"));
    EXPECT_TRUE(fs::is_directory(tmp.path() / "saves-cache"));
}

}  // namespace
}  // namespace qv
