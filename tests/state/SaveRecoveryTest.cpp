#include <gtest/gtest.h>

#include "state/DataHolder.h"
#include "support/StateFixture.h"

namespace qv {
namespace {

using test::readFile;
using test::StateFixture;
using test::writeFile;

struct BadFile {
    const char* name;
    std::string bytes;
};

// Each is a file that exists but cannot be taken as a record.
const BadFile kBadLight[] = {
    {"Truncated", R"({"coins":250,"lives":20,"livesTimeStamp":"2024-03-)"},
    {"Empty", ""},
    {"WrongTypeString", R"({"coins":"250","lives":20})"},
    {"WrongTypeFloatForInt", R"({"coins":250.5})"},
    {"WrongTypeNull", R"({"coins":250,"hasRatedGame":null})"},
    {"WrongTypeList", R"({"zephTodayCount":[1,"x"]})"},
    {"TooManyTutorialFlags", R"({"tutorialsSeen":[true,true,true,true,true,true,true]})"},
    {"IntOverflow", R"({"coins":99999999999})"},
    {"NotUtf8", "{\"coins\":250,\"zephName\":[\"\xff\xfe\x80\x41\"]}"},
    {"TopLevelArray", "[1,2,3]"},
    {"BinaryJunk", std::string("\x00\x01\x02\x03\xc3\x28", 6)},
};

class LightRecoveryTest : public StateFixture, public ::testing::WithParamInterface<BadFile> {};

// Two generations on disk, then the newest is damaged: the older one is taken from the backup,
// with coins and charges from the keys the last save wrote.
TEST_P(LightRecoveryTest, FallsBackToTheBackupAndTheKeys) {
    SeriaDataLight& d = DataHolder::DataLight();
    d.coins = 100;
    d.languageIndex = 1;
    d.missionBCount = 4;
    DataHolder::SaveLightData(false);
    d.coins = 250;
    d.abilityB = 9;
    d.missionBCount = 5;
    DataHolder::SaveLightData(false);

    const auto file = dataPath("GameDataLight.json");
    writeFile(file, GetParam().bytes);
    restart();

    const SeriaDataLight& r = DataHolder::DataLight();
    EXPECT_EQ(r.coins, 250);        // from the keys
    EXPECT_EQ(r.abilityB, 9);       // from the keys
    EXPECT_EQ(r.languageIndex, 1);  // from the backup
    EXPECT_EQ(r.missionBCount, 4);  // from the backup: the last generation's own change is gone
    EXPECT_EQ(readFile(dataPath("GameDataLight.json.unreadable-1")), GetParam().bytes);
    // The recovered record is the file again at once, and the backup is untouched.
    const auto reread = SeriaDataLight::fromJsonText(readFile(file), SeriaDataLight::creationDefaults(clock.now()));
    ASSERT_TRUE(reread);
    EXPECT_EQ(*reread, r);
    EXPECT_TRUE(SeriaDataLight::fromJsonText(readFile(file.string() + ".bak"), r));

    restart();
    EXPECT_EQ(DataHolder::DataLight().coins, 250);
    EXPECT_FALSE(std::filesystem::exists(dataPath("GameDataLight.json.unreadable-2")));
}

INSTANTIATE_TEST_SUITE_P(Files, LightRecoveryTest, ::testing::ValuesIn(kBadLight),
                         [](const auto& info) { return std::string(info.param.name); });

class SaveRecoveryTest : public StateFixture {};

TEST_F(SaveRecoveryTest, HeavyFallsBackToTheBackupAndCompletesItFromLevelsUnlocked) {
    auto& h = DataHolder::DataHeavy();
    h.levelsAndStarsCompleted = {3, 3};
    DataHolder::SaveHeavyData(false);
    h.levelsAndStarsCompleted = {3, 3, 1, 2};
    DataHolder::SaveHeavyData(false);
    for (const std::string& bad :
         {std::string(R"({"levelsAndStarsCompleted":[3,3,1,)"), std::string(R"({"levelsAndStarsCompleted":[3,"3"]})"),
          std::string(R"({"levelsAndStarsCompleted":{}})"), std::string("\xff\xff")}) {
        writeFile(dataPath("GameDataHeavy.json"), bad);
        restart();
        const auto& r = DataHolder::DataHeavy().levelsAndStarsCompleted;
        ASSERT_EQ(r.size(), 4u) << bad;  // no completed level is lost
        EXPECT_EQ(r[0], 3);
        EXPECT_EQ(r[1], 3);
        EXPECT_LE(r[2], 2);
        EXPECT_LE(r[3], 2);
        // Each bad generation is kept under its own name.
        EXPECT_TRUE(std::filesystem::exists(dataPath("GameDataHeavy.json.unreadable-1")));
    }
    EXPECT_TRUE(std::filesystem::exists(dataPath("GameDataHeavy.json.unreadable-4")));
    EXPECT_EQ(readFile(dataPath("GameDataHeavy.json.unreadable-4")), "\xff\xff");
}

TEST_F(SaveRecoveryTest, BothGenerationsUnreadableGiveAMigratedRecordAndKeepBothAside) {
    DataHolder::DataLight().coins = 300;
    DataHolder::DataLight().abilityC = 0;
    DataHolder::SaveLightData(false);
    DataHolder::DataHeavy().levelsAndStarsCompleted = {1, 2, 3, 1, 2, 3, 1};
    DataHolder::SaveHeavyData(false);
    DataHolder::SaveLightData(false);
    DataHolder::SaveHeavyData(false);
    for (const char* name :
         {"GameDataLight.json", "GameDataLight.json.bak", "GameDataHeavy.json", "GameDataHeavy.json.bak"})
        writeFile(dataPath(name), "{\"broken");
    restart();

    const SeriaDataLight& d = DataHolder::DataLight();
    EXPECT_EQ(d.coins, 300);
    EXPECT_EQ(d.abilityC, 0);
    EXPECT_EQ(d.restoreLevel, 7);
    EXPECT_TRUE(d.hasAcceptedOneShotPP);
    EXPECT_EQ(DataHolder::DataHeavy().levelsAndStarsCompleted.size(), 7u);
    for (const char* name : {"GameDataLight.json.unreadable-1", "GameDataLight.json.bak.unreadable-1",
                             "GameDataHeavy.json.unreadable-1", "GameDataHeavy.json.bak.unreadable-1"})
        EXPECT_EQ(readFile(dataPath(name)), "{\"broken") << name;
}

TEST_F(SaveRecoveryTest, AMissingFileWithABackupIsRecovered) {
    // A run killed after keeping a file aside but before writing the recovered one.
    DataHolder::DataLight().coins = 10;
    DataHolder::SaveLightData(false);
    DataHolder::DataLight().coins = 20;
    DataHolder::SaveLightData(false);
    std::filesystem::remove(dataPath("GameDataLight.json"));
    restart();
    EXPECT_EQ(DataHolder::DataLight().coins, 20);
    EXPECT_EQ(DataHolder::DataLight().lives, 20);
    EXPECT_TRUE(std::filesystem::exists(dataPath("GameDataLight.json")));
}

TEST_F(SaveRecoveryTest, KeysAnOlderFileLacksTakeNewRecordValues) {
    writeFile(dataPath("GameDataLight.json"),
              R"({"coins":12,"lives":3,"tutorialsSeen":[true,false,true],"languageIndex":0,"unknownKey":"x"})");
    writeFile(dataPath("GameDataHeavy.json"), "{}");
    restart();
    const SeriaDataLight& d = DataHolder::DataLight();
    EXPECT_EQ(d.coins, 12);
    EXPECT_EQ(d.lives, 3);
    EXPECT_EQ(d.languageIndex, 0);
    EXPECT_EQ(d.tutorialsSeen, (std::array<bool, 6>{true, false, true, false, false, false}));
    EXPECT_EQ(d.abilityA, 5);
    EXPECT_EQ(d.audioMusicVolume, 1.f);
    EXPECT_TRUE(d.allowNotifications);
    EXPECT_EQ(d.zephTimeStamp, "2024-03-04T18:07:45");
    EXPECT_EQ(d.WOFTimeStamp, "2024-03-04T00:00:00");
    EXPECT_TRUE(d.zephName.empty());
    EXPECT_TRUE(DataHolder::DataHeavy().levelsAndStarsCompleted.empty());
    // A file with keys missing is still a good file: nothing is kept aside or rewritten.
    EXPECT_FALSE(std::filesystem::exists(dataPath("GameDataLight.json.unreadable-1")));
    EXPECT_EQ(readFile(dataPath("GameDataHeavy.json")), "{}");
}

TEST_F(SaveRecoveryTest, AFailedWriteKeepsTheRecordInMemory) {
    DataHolder::DataLight().coins = 55;
    DataHolder::SaveLightData(false);
    // The data dir turns into a file: every write fails from now on.
    std::filesystem::remove_all(dir.path() / "data");
    writeFile(dir.path() / "data", "not a dir");
    DataHolder::DataLight().coins = 56;
    DataHolder::SaveLightData(false);
    EXPECT_EQ(DataHolder::DataLight().coins, 56);
}

}  // namespace
}  // namespace qv
