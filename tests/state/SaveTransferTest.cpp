/*
 * Exercises SaveTransfer by moving a save between two temporary data dirs, first through the
 * library and then through the built game run as a child process. writeSave fills both sides with
 * different coin and level counts, so a later read shows which save is in place. One test follows
 * a bundle from export to import, one feeds in altered bundles and expects a refusal that leaves
 * the target as it was, and one checks exit codes and the data dir lock.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/io/DataDirLock.h"
#include "state/PlayerSettings.h"
#include "state/SaveTransfer.h"
#include "support/StateFixture.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

const fs::path kGame = fs::path(QV_BINARY_DIR) / "bin" / "quorvel";

/// A data dir with a save of 7 won levels and 321 coins, a preference key and settings.
void writeSave(Storage& s, int coins, int levels) {
    // Starting from the creation defaults gives the file its full set of fields; only the coins
    // are then replaced.
    nlohmann::json light = SeriaDataLight::creationDefaults(*DateTime::parse("2024-05-01T10:00:00")).toJson();
    light["coins"] = coins;
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(s.writeAtomic("GameDataLight.json", light.dump()));
    // The list gets one entry of value 2 per level, so levels = 7 writes seven entries. The nested
    // braces around key and value make this a JSON object, not an array.
    ASSERT_TRUE(s.writeAtomic("GameDataHeavy.json",
                              nlohmann::json{{"levelsAndStarsCompleted", std::vector<int>(levels, 2)}}.dump()));
    // These numbers do not follow the coins and levels parameters, and neither do the settings
    // below. Tell two saves apart by the light and heavy files.
    ASSERT_TRUE(s.writeAtomic("prefs.json", R"({"Coins":321,"LevelsUnlocked":7})"));
    PlayerSettings settings;
    settings.textSize = 150;
    settings.steadyLabels = true;
    ASSERT_TRUE(settings.save(s));
}

/// Re-signs an edited bundle, as someone who knows the format would.
std::string resign(nlohmann::json b) {
    // The checksum covers the dump without its own key, so the old one has to go before the sum is
    // taken. b is a copy, so the caller's bundle keeps its old checksum.
    b.erase("checksum");
    b["checksum"] = SaveTransfer::checksumOf(b.dump());
    return b.dump();
}

TEST(SaveTransfer, ARoundTripCarriesTheWholeSaveAndKeepsTheOldOneAside) {
    TempDir a, b;
    Storage from(a.path() / "data", a.path() / "cache");
    Storage to(b.path() / "data", b.path() / "cache");
    writeSave(from, 321, 7);
    writeSave(to, 5, 1);
    const fs::path file = a.path() / "my-save.json";
    const auto exported = SaveTransfer::exportTo(from, file.string(), "1.300", "2024-05-02T09:00:00");
    ASSERT_TRUE(exported.ok) << exported.message;

    const auto imported = SaveTransfer::importFrom(to, file.string());
    ASSERT_TRUE(imported.ok) << imported.message;
    EXPECT_NE(imported.message.find("7 levels"), std::string::npos);
    for (const char* f : {"GameDataLight.json", "GameDataHeavy.json", "prefs.json", "settings.json"}) {
        // Comparing parsed JSON ignores key order and spacing, so only a change of content fails
        // here.
        EXPECT_EQ(nlohmann::json::parse(readFile(b.path() / "data" / f)),
                  nlohmann::json::parse(readFile(a.path() / "data" / f)))
            << f;
    }
    EXPECT_EQ(PlayerSettings::load(to).textSize, 150);
    // What was there before is kept, whole.
    EXPECT_NE(readFile(b.path() / "data" / "GameDataLight.json.before-import").find("\"coins\":5"), std::string::npos);
    // The target held one level and the bundle seven, so a size of 1 shows that this is the old
    // heavy file and not the imported one.
    EXPECT_EQ(nlohmann::json::parse(
                  readFile(b.path() / "data" / "GameDataHeavy.json.before-import"))["levelsAndStarsCompleted"]
                  .size(),
              1u);
}

TEST(SaveTransfer, BadFilesAreRefusedWithTheirReasonAndTheSaveIsUntouched) {
    TempDir a, b;
    Storage from(a.path() / "data", a.path() / "cache");
    Storage to(b.path() / "data", b.path() / "cache");
    writeSave(from, 321, 7);
    writeSave(to, 5, 1);
    const std::string good = SaveTransfer::bundle(from, "1.300", "2024-05-02T09:00:00");
    nlohmann::json j = nlohmann::json::parse(good);

    nlohmann::json newer = j;
    // Signed again below, so the version is what gets refused and not a stale checksum. The same
    // goes for the wrong type, text size and unknown part cases.
    newer["version"] = SaveTransfer::kVersion + 1;
    nlohmann::json wrongType = j;
    wrongType["light"]["coins"] = "lots";
    nlohmann::json edited = j;
    edited["light"]["coins"] = 99999;  // not re-signed
    nlohmann::json foreign = {{"format", "other-game"}, {"version", 1}};
    nlohmann::json badSize = j;
    // 140 has to be refused as a value, while the 150 that writeSave stores is accepted.
    badSize["settings"]["textSize"] = 140;
    nlohmann::json extra = j;
    extra["scripts"] = "rm -rf";

    struct Case {
        const char* what;
        std::string text;
        // A fragment looked for anywhere in the message, so the wording around it may change
        // freely.
        const char* reason;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2), "damaged or incomplete"},
        {"newer", resign(newer), "newer version"},
        {"wrong type", resign(wrongType), "wrong kind"},
        {"edited", edited.dump(), "checksum"},
        {"foreign", foreign.dump(), "not a Quorvel save"},
        {"text size", resign(badSize), "settings"},
        {"unknown part", resign(extra), "unknown part"},
        {"empty", "", "damaged or incomplete"},
    };
    // Taken once before the loop and compared once after it, so a write by any of the cases shows
    // up.
    const std::string before = readFile(b.path() / "data" / "GameDataLight.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = SaveTransfer::importText(to, c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find(c.reason), std::string::npos) << r.message;
    }
    EXPECT_EQ(readFile(b.path() / "data" / "GameDataLight.json"), before);
    // No backup file means that the refusals came before the step that puts the old save aside.
    EXPECT_FALSE(fs::exists(b.path() / "data" / "GameDataLight.json.before-import"));
    // The unaltered bundle passes, so the refusals above come from the edits and not from the
    // source save.
    EXPECT_TRUE(SaveTransfer::check(good).ok);
    EXPECT_FALSE(SaveTransfer::importFrom(to, b.path().string()).ok);  // a folder is no save
}

// Runs the game through the shell and returns its exit code, or -1 if it did not exit normally,
// for example when a signal ended it. args goes into the command as it is, so callers put quotes
// around their paths.
int run(const std::string& args) {
    const int status = std::system(("'" + kGame.string() + "' " + args + " > /dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The command line: export and import from a terminal (no display needed), and no import into a
// data dir that a running game holds.
TEST(SaveTransfer, TheCommandLineExportsImportsAndWaitsForNoRunningGame) {
    TempDir a, b;
    {
        // The inner scope ends both Storage objects before the game is started on the same
        // folders.
        Storage from(a.path() / "data", a.path() / "cache");
        writeSave(from, 321, 7);
        Storage to(b.path() / "data", b.path() / "cache");
        writeSave(to, 5, 1);
    }
    const std::string file = (a.path() / "export.json").string();
    EXPECT_EQ(run("--data-dir '" + (a.path() / "data").string() + "' --export-save '" + file + "'"), 0);
    ASSERT_TRUE(SaveTransfer::check(readFile(file)).ok);

    const fs::path target = b.path() / "data";
    {
        // Held by this process while the game runs as another one. The lock is released at the end
        // of the scope, which is what lets the same command succeed afterwards.
        DataDirLock running(target);  // the game is playing on it
        ASSERT_TRUE(running.held());
        EXPECT_EQ(run("--data-dir '" + target.string() + "' --import-save '" + file + "'"), 2);
        EXPECT_NE(readFile(target / "GameDataLight.json").find("\"coins\":5"), std::string::npos);
    }
    EXPECT_EQ(run("--data-dir '" + target.string() + "' --import-save '" + file + "'"), 0);
    EXPECT_NE(readFile(target / "GameDataLight.json").find("\"coins\":321"), std::string::npos);
    // Export and import exclude each other, so giving both ends with code 2.
    EXPECT_EQ(run("--export-save x --import-save y"), 2);
}

}  // namespace
}  // namespace qv::test
