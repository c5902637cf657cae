#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "state/DataHolder.h"
#include "support/StateFixture.h"

namespace qv {
namespace {

using test::readFile;
using test::StateFixture;

class DataHolderTest : public StateFixture {};

// The text is compared byte for byte, so a change in key order, number format or any default fails
// here. The stamps all follow from a clock at 18:07:45 on 5 March: lives takes that moment, fb one
// hour later, zeph 24 hours earlier, and WOF and missions the midnight that began the previous
// day.
TEST_F(DataHolderTest, FirstStartWithoutKeysWritesBothNewFilesExactly) {
    // The access alone creates the record and writes its file; no save call is involved.
    const SeriaDataLight& d = DataHolder::DataLight();
    EXPECT_EQ(d.coins, 0);
    EXPECT_EQ(readFile(dataPath("GameDataLight.json")),
              R"({"coins":0,"lives":20,"livesTimeStamp":"2024-03-05T18:07:45","abilityA":5,"abilityB":5,)"
              R"("abilityC":5,"restoreLevel":0,"audioMusicVolume":1,"audioSoundsVolume":1,)"
              R"("WOFTimeStamp":"2024-03-04T00:00:00","fbTimeStamp":"2024-03-05T19:07:45",)"
              R"("tutorialsSeen":[false,false,false,false,false,false],"hasRatedGame":false,)"
              R"("hasAcceptedOneShotPP":false,"allowNotifications":true,"missionsTimeStamp":"2024-03-04T00:00:00",)"
              R"("missionACount":0,"missionAGoalIndex":0,"missionAClaimed":false,"missionBCount":0,)"
              R"("missionBGoalIndex":0,"missionBClaimed":false,"missionCCount":0,"missionCGoalIndex":0,)"
              R"("missionCClaimed":false,"missionDCount":0,"missionDGoalIndex":0,"missionDClaimed":false,)"
              R"("languageIndex":-1,"androidVersionCheck":0,"iOSVersionCheck":0,)"
              R"("zephTimeStamp":"2024-03-04T18:07:45","zephName":[],"zephTodayCount":[],"zephTotalCount":[],)"
              R"("zephCompleted":[],"optedOut":false})");
    // The heavy record is independent: nothing is written until it is touched.
    EXPECT_FALSE(std::filesystem::exists(dataPath("GameDataHeavy.json")));
    // This first touch of the heavy record is what brings its file into being, so the check that
    // the file is absent has to come before it.
    EXPECT_TRUE(DataHolder::DataHeavy().levelsAndStarsCompleted.empty());
    EXPECT_EQ(readFile(dataPath("GameDataHeavy.json")), R"({"levelsAndStarsCompleted":[]})");
    // Creation reads the keys but does not write them.
    EXPECT_TRUE(prefs->values().empty());
}

// Guards the file's key set as well as its order. A new field has to be added to this list, to the
// exact text in the first-start test, and to the field count in RecordJsonTest's round trip.
TEST_F(DataHolderTest, LightFileCarriesAll37KeysInDeclarationOrder) {
    SeriaDataLight& d = DataHolder::DataLight();
    d.zephName = {"ab12"};
    d.zephTodayCount = {3};
    DataHolder::SaveLightData(false);
    // The ordered variant keeps keys as they stand in the file; plain nlohmann::json would sort
    // them by name and hide a change of order.
    const auto j = nlohmann::ordered_json::parse(readFile(dataPath("GameDataLight.json")));
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    const std::vector<std::string> expected = {"coins",
                                               "lives",
                                               "livesTimeStamp",
                                               "abilityA",
                                               "abilityB",
                                               "abilityC",
                                               "restoreLevel",
                                               "audioMusicVolume",
                                               "audioSoundsVolume",
                                               "WOFTimeStamp",
                                               "fbTimeStamp",
                                               "tutorialsSeen",
                                               "hasRatedGame",
                                               "hasAcceptedOneShotPP",
                                               "allowNotifications",
                                               "missionsTimeStamp",
                                               "missionACount",
                                               "missionAGoalIndex",
                                               "missionAClaimed",
                                               "missionBCount",
                                               "missionBGoalIndex",
                                               "missionBClaimed",
                                               "missionCCount",
                                               "missionCGoalIndex",
                                               "missionCClaimed",
                                               "missionDCount",
                                               "missionDGoalIndex",
                                               "missionDClaimed",
                                               "languageIndex",
                                               "androidVersionCheck",
                                               "iOSVersionCheck",
                                               "zephTimeStamp",
                                               "zephName",
                                               "zephTodayCount",
                                               "zephTotalCount",
                                               "zephCompleted",
                                               "optedOut"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(j["tutorialsSeen"].size(), 6u);
    // Fields that hold zero are still written out, not left off.
    EXPECT_EQ(j["androidVersionCheck"], 0);
    EXPECT_EQ(j["iOSVersionCheck"], 0);
    EXPECT_EQ(j["zephName"], nlohmann::ordered_json::array({"ab12"}));
}

// One row of the migration table. The optional values are the preference keys to set, and
// everything from restoreLevel on is what the new records must then hold.
struct MigrationCase {
    // Becomes the suffix of the generated test's name, so it must be unique and made of letters,
    // digits and underscores.
    const char* name;
    // Empty means the key does not exist, which differs from a stored 0: without AbilityA the
    // record starts with 5 charges, while a stored 0 gives none.
    std::optional<int> levels, coins, abilA, abilB, abilC;
    // Equals the level count up to a ceiling of 999, so 37 stays 37, but 1000 becomes 999 while
    // the star list still gets 1000 entries.
    int restoreLevel;
    std::array<bool, 4> tutorials;  // [0] first level, [1..3] abilities A, B, C
    // The two flags have different thresholds: accepted is already true at one level, while rated
    // is still false at 1 and true at 6.
    bool accepted, rated;
    int abilityA;
    size_t stars;
};

class MigrationTest : public StateFixture, public ::testing::WithParamInterface<MigrationCase> {};

// Sets the old keys, starts afresh, and checks both records made from them. No record may be
// accessed before the restart, or the fixture's run would create its files without these keys.
TEST_P(MigrationTest, NewRecordsTakeThePreferenceKeys) {
    const MigrationCase& c = GetParam();
    // Leaves an absent value unset rather than writing a zero, because migration tells the two
    // apart.
    const auto put = [&](std::string_view key, std::optional<int> v) {
        if (v) prefs->setInt(key, *v);
    };
    put("LevelsUnlocked", c.levels);
    put("Coins", c.coins);
    put("AbilityA", c.abilA);
    put("AbilityB", c.abilB);
    put("AbilityC", c.abilC);
    restart();  // keys from an earlier install, a first start of this one

    const SeriaDataLight& d = DataHolder::DataLight();
    EXPECT_EQ(d.restoreLevel, c.restoreLevel);
    EXPECT_EQ(d.tutorialsSeen[0], c.tutorials[0]);
    EXPECT_EQ(d.tutorialsSeen[1], c.tutorials[1]);
    EXPECT_EQ(d.tutorialsSeen[2], c.tutorials[2]);
    EXPECT_EQ(d.tutorialsSeen[3], c.tutorials[3]);
    // The last two tutorial flags have no source among the keys, so they start unseen in every
    // case.
    EXPECT_FALSE(d.tutorialsSeen[4] || d.tutorialsSeen[5]);
    EXPECT_EQ(d.hasAcceptedOneShotPP, c.accepted);
    EXPECT_EQ(d.hasRatedGame, c.rated);
    EXPECT_EQ(d.abilityA, c.abilityA);
    EXPECT_EQ(d.coins, std::max(0, c.coins.value_or(0)));  // a negative balance is not taken over
    EXPECT_EQ(d.lives, 20);

    const auto& stars = DataHolder::DataHeavy().levelsAndStarsCompleted;
    ASSERT_EQ(stars.size(), c.stars);
    // The keys carry only a level count, so the star values are drawn at random. They stay within
    // 0 to 2, which means a migrated level never claims the full three stars.
    std::set<int> seen(stars.begin(), stars.end());
    for (const int s : seen) EXPECT_TRUE(s >= 0 && s <= 2) << s;
    // A case with one level can show only one value, so all three are expected only where a
    // thousand were drawn.
    if (c.stars >= 1000) {
        EXPECT_EQ(seen.size(), 3u);  // really drawn, not one constant
    }

    // What was migrated is what the files hold.
    restart();
    EXPECT_EQ(DataHolder::DataLight().restoreLevel, c.restoreLevel);
    EXPECT_EQ(DataHolder::DataHeavy().levelsAndStarsCompleted, stars);
}

// Columns are levels, coins, charges A, B and C, then the expected values in the struct's order.
// An ability tutorial counts as seen when the level count is above its threshold or charges exist.
// With 11 levels and no charges, 11 is above 10 but not above 20, so A and B are seen and C is
// not.
INSTANTIATE_TEST_SUITE_P(
    Keys, MigrationTest,
    ::testing::Values(
        MigrationCase{"NoKeys", {}, {}, {}, {}, {}, 0, {false, false, false, false}, false, false, 5, 0},
        MigrationCase{"All1000", 1000, 4321, 2, 0, 7, 999, {true, true, true, true}, true, true, 2, 1000},
        MigrationCase{"Levels37", 37, 10, 0, 0, 0, 37, {true, true, true, true}, true, true, 0, 37},
        // 1 is not above 1: no ability tutorial without charges
        MigrationCase{"Levels1NoCharges", 1, 0, 0, 0, 0, 1, {true, false, false, false}, true, false, 0, 1},
        MigrationCase{"Levels6", 6, 0, 0, 0, 0, 6, {true, true, false, false}, true, true, 0, 6},
        MigrationCase{"Levels11", 11, 0, 0, 0, 0, 11, {true, true, true, false}, true, true, 0, 11},
        // a missing AbilityA leaves five charges, which by itself marks its tutorial seen
        MigrationCase{"NoAbilityAKey", 1, {}, {}, 0, 0, 1, {true, true, false, false}, true, false, 5, 1},
        MigrationCase{"Levels0", 0, 0, 0, 0, 0, 0, {false, false, false, false}, false, false, 0, 0},
        MigrationCase{"Negative", -4, -3, 0, 0, 0, 0, {false, false, false, false}, false, false, 0, 0},
        // charges alone mark ability tutorials, but only when LevelsUnlocked exists at all
        MigrationCase{"Levels0WithCharges", 0, 0, 1, 0, 9, 0, {false, true, false, true}, false, false, 1, 0},
        MigrationCase{"ChargesWithoutLevels", {}, 50, 1, 1, 1, 0, {false, false, false, false}, false, false, 1, 0},
        // a damaged key cannot ask for more levels than the game has
        MigrationCase{"Huge", 2000000000, 0, 0, 0, 0, 999, {true, true, true, true}, true, true, 0, 1000}),
    [](const auto& info) { return std::string(info.param.name); });

// Saving the light record copies coins and the three charge counts into the keys, which lets
// recovery restore them when the file cannot be read.
TEST_F(DataHolderTest, OrdinarySavesMirrorTheKeys) {
    SeriaDataLight& d = DataHolder::DataLight();
    d.coins = 777;
    d.abilityA = 1;
    d.abilityB = 0;
    d.abilityC = 12;
    DataHolder::SaveLightData(false);
    EXPECT_EQ(prefs->getInt("Coins", -1), 777);
    EXPECT_EQ(prefs->getInt("AbilityA", -1), 1);
    EXPECT_EQ(prefs->getInt("AbilityB", -1), 0);
    EXPECT_EQ(prefs->getInt("AbilityC", -1), 12);
    EXPECT_FALSE(prefs->hasKey("LevelsUnlocked"));  // the heavy record's key

    DataHolder::DataHeavy().levelsAndStarsCompleted = {3, 1, 2};
    DataHolder::SaveHeavyData(false);
    // The key takes the number of completed levels, not a star value. Recovery uses that count to
    // fill up a backup that holds fewer levels.
    EXPECT_EQ(prefs->getInt("LevelsUnlocked", -1), 3);
    EXPECT_EQ(readFile(dataPath("GameDataHeavy.json")), R"({"levelsAndStarsCompleted":[3,1,2]})");

    // Both reach the disk: a new run sees the same keys and records.
    restart();
    EXPECT_EQ(prefs->getInt("Coins", -1), 777);
    EXPECT_EQ(prefs->getInt("LevelsUnlocked", -1), 3);
    EXPECT_EQ(DataHolder::DataLight().abilityC, 12);
    EXPECT_EQ(DataHolder::DataHeavy().levelsAndStarsCompleted, (std::vector<int>{3, 1, 2}));
}

// A win's save writes both records and all their keys, the store once.
TEST_F(DataHolderTest, AWinsSaveMirrorsEveryKeyAndReachesTheDisk) {
    DataHolder::DataLight().coins = 215;
    DataHolder::DataLight().abilityB = 4;
    DataHolder::DataHeavy().levelsAndStarsCompleted = {3, 3};
    DataHolder::SaveProgress();
    EXPECT_EQ(readFile(dataPath("GameDataHeavy.json")), R"({"levelsAndStarsCompleted":[3,3]})");
    restart();
    EXPECT_EQ(prefs->getInt("Coins", -1), 215);
    EXPECT_EQ(prefs->getInt("AbilityB", -1), 4);
    EXPECT_EQ(prefs->getInt("LevelsUnlocked", -1), 2);
    EXPECT_EQ(DataHolder::DataLight().coins, 215);
    EXPECT_EQ(DataHolder::DataHeavy().levelsAndStarsCompleted, (std::vector<int>{3, 3}));
}

// A save with nothing loaded has to build the record from the keys first. Writing a blank one
// would replace the 40 coins with 0, both in the file and in the mirrored key.
TEST_F(DataHolderTest, ASaveBeforeAnyLoadCreatesThenWritesAndMirrors) {
    prefs->setInt("Coins", 40);
    prefs->setInt("LevelsUnlocked", 2);
    DataHolder::SaveLightData(false);
    DataHolder::SaveHeavyData(false);
    EXPECT_EQ(DataHolder::DataLight().coins, 40);
    // This key was never set: creation supplied the 5 charges and the save mirrored them.
    EXPECT_EQ(prefs->getInt("AbilityA", -1), 5);
    EXPECT_EQ(DataHolder::DataHeavy().levelsAndStarsCompleted.size(), 2u);
    EXPECT_EQ(prefs->getInt("LevelsUnlocked", -1), 2);
}

TEST_F(DataHolderTest, AnExistingFileIsLoadedNotRecreated) {
    DataHolder::DataLight().coins = 90;
    DataHolder::DataLight().languageIndex = 1;
    DataHolder::SaveLightData(false);
    prefs->setInt("Coins", 5);  // keys matter only when a record is created
    // Three days pass so that a recreated record would carry a later lives stamp. The unchanged
    // stamp below shows that the file was loaded.
    clock.advance(86400 * 3);
    restart();
    EXPECT_EQ(DataHolder::DataLight().coins, 90);
    EXPECT_EQ(DataHolder::DataLight().languageIndex, 1);
    EXPECT_EQ(DataHolder::DataLight().livesTimeStamp, "2024-03-05T18:07:45");
}

TEST_F(DataHolderTest, ChangesWithoutASaveStayInMemoryOnly) {
    // The access creates the file with volume 1 before the assignment changes memory, so the
    // restart finds 1 on disk.
    DataHolder::DataLight().audioMusicVolume = 0.7f;
    restart();  // the app closed without another save
    EXPECT_EQ(DataHolder::DataLight().audioMusicVolume, 1.f);

    DataHolder::DataLight().audioMusicVolume = 0.7f;
    DataHolder::DataLight().audioSoundsVolume = 0.f;
    DataHolder::SaveLightData(false);
    const std::string text = readFile(dataPath("GameDataLight.json"));
    // A float widened to double would print as 0.69999998..., so this also pins the short form.
    // The comma after the second 0 rules out a longer number such as 0.5.
    EXPECT_NE(text.find(R"("audioMusicVolume":0.7,"audioSoundsVolume":0,)"), std::string::npos) << text;
    restart();
    EXPECT_EQ(DataHolder::DataLight().audioMusicVolume, 0.7f);
}

TEST_F(DataHolderTest, SetReplacesTheHeldRecordWithoutSaving) {
    // Creates the file first, so that there is text to compare with after the replacement.
    DataHolder::DataLight();
    const std::string before = readFile(dataPath("GameDataLight.json"));
    SeriaDataLight other(clock.now());
    other.coins = 3;
    DataHolder::SetDataLight(other);
    EXPECT_EQ(DataHolder::DataLight().coins, 3);
    EXPECT_EQ(readFile(dataPath("GameDataLight.json")), before);
    // The heavy record has not been touched yet in this test, so a file could come only from the
    // set itself.
    DataHolder::SetDataHeavy(SeriaDataHeavy{{1, 2}});
    EXPECT_FALSE(std::filesystem::exists(dataPath("GameDataHeavy.json")));
    EXPECT_EQ(DataHolder::DataHeavy().levelsAndStarsCompleted.size(), 2u);
}

TEST_F(DataHolderTest, LoadFromTextParsesWhatItIsGivenAndFallsBackToTheFile) {
    // The text names only coins; lives comes out as 20 because absent fields take the values of a
    // new record.
    DataHolder::LoadLightData(R"({"coins":61})");
    EXPECT_EQ(DataHolder::DataLight().coins, 61);
    EXPECT_EQ(DataHolder::DataLight().lives, 20);
    // The 61 coins from the earlier text must not survive: the record is made anew, and with no
    // Coins key it starts at 0.
    DataHolder::LoadLightData("not json");  // no usable text: the file path (here: creation)
    EXPECT_EQ(DataHolder::DataLight().coins, 0);
    EXPECT_TRUE(std::filesystem::exists(dataPath("GameDataLight.json")));
    DataHolder::LoadHeavyData(R"({"levelsAndStarsCompleted":[2,2]})");
    EXPECT_EQ(DataHolder::DataHeavy().levelsAndStarsCompleted, (std::vector<int>{2, 2}));
}

// Gives statics values that differ from their starting ones, then checks that reset() brings them
// back. Tests share these statics within one process, so a value that reset() missed would leak
// into the next test.
TEST_F(DataHolderTest, ResetRestoresProcessStartValues) {
    DataHolder::levelSelected = 44;
    DataHolder::gamePaused = true;
    DataHolder::abunlockLvls[2] = 3;
    DataHolder::onFailTarget = "TriggerGetLives";
    DataHolder::gameData = G_Data{};
    // Any non-null address will do; the test only compares the pointer and never uses it as a
    // BubbleManager.
    DataHolder::bMS = reinterpret_cast<BubbleManager*>(&ctx);
    // Loads a record so that reset() has one to drop.
    DataHolder::DataLight();
    DataHolder::reset();
    EXPECT_EQ(DataHolder::levelSelected, 0);
    EXPECT_FALSE(DataHolder::gamePaused);
    EXPECT_EQ(DataHolder::abunlockLvls, (std::array<int, 3>{1, 10, 20}));
    EXPECT_EQ(DataHolder::abilPrices, (std::array<int, 3>{390, 330, 370}));
    EXPECT_TRUE(DataHolder::onFailTarget.empty());
    EXPECT_FALSE(DataHolder::gameData);
    EXPECT_EQ(DataHolder::bMS, nullptr);
    // Has to be checked before the DataLight() call further down, which would make a record again.
    EXPECT_FALSE(DataHolder::hasDataLight());
    EXPECT_EQ(DataHolder::transparent, (Color{1, 1, 1, 0}));
    // Unconfigured, the store still hands out usable records, in memory only.
    EXPECT_EQ(DataHolder::DataLight().lives, 20);
    // An empty path is how the store shows that it has no file to write to.
    EXPECT_TRUE(DataHolder::lightFilePath().empty());
}

}  // namespace
}  // namespace qv
