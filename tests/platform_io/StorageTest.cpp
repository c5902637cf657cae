/*
 * Exercises the storage layer against real files in temporary directories: Storage itself, the
 * Prefs kept in one of its files, and the Resources lookup by name. Storage keeps the previous
 * contents of a rewritten file as ".bak", uses temp names beside the target, and moves contents
 * that cannot be used to numbered ".unreadable-N" names. The tests plant files, links and blocked
 * paths under those exact names, so a change to the naming scheme has to be made here as well.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/io/Prefs.h"
#include "platform/io/Resources.h"
#include "platform/io/Storage.h"
#include "support/StateFixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

class StorageTest : public ::testing::Test {
protected:
    // Has to be declared before storage, whose initialiser uses its path. Being destroyed after
    // it, the directory also outlives the storage.
    TempDir tmp;
    Storage storage{tmp.path() / "data" / "deep", tmp.path() / "cache"};
    fs::path data(const std::string& name) const { return tmp.path() / "data" / "deep" / name; }
};

TEST_F(StorageTest, CreatesItsDirectoriesAndResolvesRelativePaths) {
    EXPECT_TRUE(storage.ready());
    EXPECT_TRUE(fs::is_directory(tmp.path() / "cache"));
    EXPECT_EQ(storage.resolve("a.json"), data("a.json"));
    EXPECT_EQ(storage.resolve("/abs/x"), fs::path("/abs/x"));
    EXPECT_FALSE(storage.readWhole("missing.json"));
    EXPECT_FALSE(storage.readWhole(tmp.path()));  // a directory is not a file
    writeFile(data("empty"), "");
    EXPECT_EQ(storage.readWhole("empty"), std::string());
}

TEST_F(StorageTest, AtomicWriteKeepsThePreviousGenerationAsBackup) {
    ASSERT_TRUE(storage.writeAtomic("f.json", "one"));
    EXPECT_EQ(storage.readWhole("f.json"), "one");
    EXPECT_FALSE(fs::exists(data("f.json.bak")));  // nothing to keep the first time
    ASSERT_TRUE(storage.writeAtomic("f.json", "two"));
    // The explicit length is needed: a plain literal would end at the NUL, and the check that such
    // bytes survive would be lost. This third write also pushes "one" out, as the backup is one
    // generation deep.
    ASSERT_TRUE(storage.writeAtomic("f.json", std::string("thr\0ee", 6)));
    EXPECT_EQ(storage.readWhole("f.json"), std::string("thr\0ee", 6));
    EXPECT_EQ(storage.readWhole("f.json.bak"), "two");
    // Only the file and its backup remain: no temp files left behind.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(data(""))) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"f.json", "f.json.bak"}));
}

TEST_F(StorageTest, LeftoversOfKilledWritesAreRemovedAndNothingElse) {
    writeFile(data("f.json.tmp"), "half a file from a killed write, longer than the new one");
    writeFile(data("f.json.bak.tmp"), "stale");
    writeFile(data("f.json.tmp-4242-1"), "a temp of another run");
    writeFile(data("notes.tmpl"), "not ours to remove");
    writeFile(data("f.json.unreadable-1"), "kept aside");
    // These writes run with the stale temps still in place, to show that they neither block a
    // write nor mix into it. The old f.json.tmp is longer than "a", so reusing it without
    // truncation would leave a tail.
    ASSERT_TRUE(storage.writeAtomic("f.json", "a"));
    ASSERT_TRUE(storage.writeAtomic("f.json", "b"));
    // The three are f.json.tmp, f.json.bak.tmp and the temp with the numbered suffix; notes.tmpl
    // stays although it also contains ".tmp".
    EXPECT_EQ(storage.removeLeftovers(), 3);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(data(""))) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"f.json", "f.json.bak", "f.json.unreadable-1", "notes.tmpl"}));
    EXPECT_EQ(storage.readWhole("f.json"), "b");
    EXPECT_EQ(storage.readWhole("f.json.bak"), "a");
}

TEST_F(StorageTest, APlantedLinkAtATempNameIsNeverWrittenThrough) {
    writeFile(tmp.path() / "victim", "untouched");
    ASSERT_TRUE(storage.writeAtomic("f.json", "old"));
    // Old fixed names and every name this process will try next.
    fs::create_symlink(tmp.path() / "victim", data("f.json.tmp"));
    for (int n = 1; n <= 20; ++n)
        fs::create_symlink(tmp.path() / "victim",
                           data("f.json.tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n)));
    // The result is ignored because with so many names taken the write may succeed or give up.
    // What matters is that f.json holds one whole version and that the link target is unchanged.
    storage.writeAtomic("f.json", "new");
    EXPECT_EQ(readFile(tmp.path() / "victim"), "untouched");
    EXPECT_TRUE(storage.readWhole("f.json") == "old" || storage.readWhole("f.json") == "new");
    EXPECT_GE(storage.removeLeftovers(), 21);
    EXPECT_EQ(readFile(tmp.path() / "victim"), "untouched");  // the links went, not their target
}

TEST_F(StorageTest, FilesAndTheDataDirAreThePlayersOnly) {
    TempDir other;
    Storage fresh(other.path() / "new-data", other.path() / "new-cache");
    ASSERT_TRUE(fresh.writeAtomic("GameDataLight.json", "{}"));
    ASSERT_TRUE(fresh.writeAtomic("GameDataLight.json", "{ }"));
    // The mask drops the set-id and sticky bits, which status can also return and which would
    // upset the exact comparisons below.
    const auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    EXPECT_EQ(mode(other.path() / "new-data"), fs::perms::owner_all);
    EXPECT_EQ(mode(other.path() / "new-data" / "GameDataLight.json"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(mode(other.path() / "new-data" / "GameDataLight.json.bak"),
              fs::perms::owner_read | fs::perms::owner_write);
    // A dir that an older version left open to everyone is tightened once it holds our saves.
    fs::permissions(other.path() / "new-data", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read |
                                                   fs::perms::group_exec | fs::perms::others_exec);
    Storage again(other.path() / "new-data", other.path() / "new-cache");
    EXPECT_EQ(mode(other.path() / "new-data"), fs::perms::owner_all);
}

TEST_F(StorageTest, RelativeDirsAreTakenFromTheWorkingDirOnce) {
    const fs::path before = fs::current_path();
    fs::current_path(tmp.path());
    Storage rel("rel-data", "rel-cache");
    // The working directory is shared by the whole process, so it is put back at once. From here
    // on rel is used from another directory, which would expose a relative path that is resolved
    // late.
    fs::current_path(before);
    EXPECT_EQ(rel.dataDir(), tmp.path() / "rel-data");
    ASSERT_TRUE(rel.writeAtomic(rel.dataDir() / "f.json", "x"));
    EXPECT_TRUE(fs::exists(tmp.path() / "rel-data" / "f.json"));
    EXPECT_FALSE(fs::exists(tmp.path() / "rel-data" / "rel-data"));
}

TEST_F(StorageTest, UnusableDirsAreNamedWithTheReason) {
    writeFile(tmp.path() / "a-file", "x");
    // The answer is the reason as text, empty when the directory is usable. A usable path that
    // does not exist yet is created by the check itself.
    EXPECT_EQ(Storage::checkUsableDir(tmp.path() / "a-file"), "is not a directory");
    EXPECT_NE(Storage::checkUsableDir(tmp.path() / "a-file" / "below").find("cannot be created"), std::string::npos);
    EXPECT_EQ(Storage::checkUsableDir(tmp.path() / "fresh" / "deep"), "");
    EXPECT_TRUE(fs::is_directory(tmp.path() / "fresh" / "deep"));
    // A bad data dir gets no cache dir made beside it.
    Storage bad(tmp.path() / "a-file", tmp.path() / "a-file-cache");
    EXPECT_FALSE(bad.ready());
    EXPECT_FALSE(fs::exists(tmp.path() / "a-file-cache"));
}

TEST_F(StorageTest, AFailedWriteReportsFalseAndLeavesTheFile) {
    ASSERT_TRUE(storage.writeAtomic("f.json", "kept"));
    writeFile(data("blocker"), "x");
    EXPECT_FALSE(storage.writeAtomic("blocker/inside.json", "y"));  // parent is a file
    EXPECT_EQ(storage.failedWrites().count(data("blocker/inside.json")), 1u);
    // A file that could not be read is not written over, and that is a failure too.
    storage.protectFromWrites("f.json", EIO);
    EXPECT_FALSE(storage.writeAtomic("f.json", "new"));
    EXPECT_EQ(storage.readWhole("f.json"), "kept");
    EXPECT_EQ(storage.failedWrites().count(data("f.json")), 1u);
}

// A grouped write: one file that cannot be written fails alone, the others land with their
// backups, and a later good save of the failed file clears its failure.
TEST_F(StorageTest, AGroupedWriteSavesEachFileOnItsOwn) {
    ASSERT_TRUE(storage.writeAtomicAll({{"a.json", "a1"}, {"b.json", "b1"}, {"c.json", "c1"}}));
    writeFile(data("blocker"), "x");
    storage.protectFromWrites("b.json", EIO);
    EXPECT_FALSE(
        storage.writeAtomicAll({{"a.json", "a2"}, {"b.json", "b2"}, {"blocker/d.json", "d2"}, {"c.json", "c2"}}));
    EXPECT_EQ(storage.readWhole("a.json"), "a2");
    EXPECT_EQ(storage.readWhole("a.json.bak"), "a1");
    EXPECT_EQ(storage.readWhole("b.json"), "b1");
    EXPECT_EQ(storage.readWhole("c.json"), "c2");
    EXPECT_EQ(storage.readWhole("c.json.bak"), "c1");
    EXPECT_EQ(storage.failedWrites(), (std::set<fs::path>{data("b.json"), data("blocker/d.json")}));
    fs::remove(data("blocker"));
    EXPECT_TRUE(storage.writeAtomicAll({{"blocker/d.json", "d3"}, {"a.json", "a3"}}));
    // d.json has left the set because it was saved this time; b.json stays because this group did
    // not write it.
    EXPECT_EQ(storage.failedWrites(), (std::set<fs::path>{data("b.json")}));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(data(""))) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // blocker is a directory now, made by the write of blocker/d.json once the plain file was
    // gone. b.json has no backup because only its first write succeeded.
    EXPECT_EQ(names, (std::vector<std::string>{"a.json", "a.json.bak", "b.json", "blocker", "c.json", "c.json.bak"}));
}

TEST_F(StorageTest, KeepAsideNeverOverwritesAnEarlierOne) {
    EXPECT_FALSE(storage.keepAside("nothing.json"));
    for (const char* bytes : {"bad 1", "bad 2", "bad 3"}) {
        writeFile(data("s.json"), bytes);
        EXPECT_TRUE(storage.keepAside("s.json"));
        EXPECT_FALSE(fs::exists(data("s.json")));
    }
    writeFile(data("s.json.unreadable-5"), "someone else's");
    writeFile(data("s.json"), "bad 4");
    // The first free number is taken, not the one after the highest: with 1 to 3 used and 5
    // occupied, the result is 4.
    EXPECT_EQ(storage.keepAside("s.json"), data("s.json.unreadable-4"));
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(readFile(data("s.json.unreadable-" + std::to_string(n))), "bad " + std::to_string(n));
    EXPECT_EQ(readFile(data("s.json.unreadable-5")), "someone else's");
}

TEST_F(StorageTest, PrefsRoundTripThroughTheirFile) {
    {
        // This object ends with the scope, before the file is read back, so its values have to be
        // on disk by the time it is destroyed.
        Prefs prefs(storage);
        EXPECT_FALSE(prefs.hasKey("Coins"));
        EXPECT_EQ(prefs.getInt("Coins", 17), 17);
        prefs.setInt("Coins", 250);
        prefs.setInt("LevelsUnlocked", -3);
        prefs.setInt("Big", 2147483647);
        prefs.setInt("Gone", 1);
        prefs.deleteKey("Gone");
        EXPECT_TRUE(prefs.hasKey("Coins"));
    }
    // The text is compact and its keys are sorted, whatever order they were set in; a deleted key
    // leaves no trace.
    EXPECT_EQ(readFile(data("prefs.json")), R"({"Big":2147483647,"Coins":250,"LevelsUnlocked":-3})");
    Prefs again(storage);
    EXPECT_EQ(again.getInt("Coins"), 250);
    EXPECT_EQ(again.getInt("LevelsUnlocked"), -3);
    EXPECT_EQ(again.getInt("Big"), 2147483647);
    EXPECT_FALSE(again.hasKey("Gone"));
}

TEST_F(StorageTest, UnreadablePrefsAreKeptAsideAndTheBackupIsTried) {
    // The contents are a cut-off object, a string value, a fraction, 2^32, which does not fit an
    // int, an array in place of an object, and a byte that is not valid UTF-8. Each makes the
    // whole file count as unreadable.
    for (const std::string& bad :
         {std::string("{\"Coins\":"), std::string(R"({"Coins":"250"})"), std::string(R"({"Coins":2.5})"),
          std::string(R"({"Coins":4294967296})"), std::string("[1]"), std::string("\xff")}) {
        // Clearing the directory restarts the unreadable numbering at 1 for each round, which the
        // fixed names below rely on.
        fs::remove_all(data(""));
        fs::create_directories(data(""));
        writeFile(data("prefs.json"), bad);
        {
            Prefs prefs(storage);
            EXPECT_TRUE(prefs.values().empty()) << bad;
        }
        EXPECT_EQ(readFile(data("prefs.json.unreadable-1")), bad);

        // With an older good generation beside it, that one is taken instead.
        writeFile(data("prefs.json"), bad);
        writeFile(data("prefs.json.bak"), R"({"Coins":90})");
        Prefs prefs(storage);
        EXPECT_EQ(prefs.getInt("Coins"), 90) << bad;
        EXPECT_EQ(readFile(data("prefs.json.unreadable-2")), bad);
        EXPECT_EQ(readFile(data("prefs.json")), R"({"Coins":90})");
    }
    // A file gone while its backup is there (killed between keeping aside and rewriting).
    fs::remove(data("prefs.json"));
    writeFile(data("prefs.json.bak"), R"({"Coins":91})");
    EXPECT_EQ(Prefs(storage).getInt("Coins"), 91);
}

TEST(ResourcesTest, LoadsShippedTextByName) {
    const Resources res;
    const auto page = res.loadText("J_EN/0");
    ASSERT_TRUE(page);
    EXPECT_EQ(*page, readFile(fs::path(QV_SOURCE_DIR) / "content/J_EN/0.json"));
    EXPECT_TRUE(res.loadText("Translations/GR"));
    EXPECT_FALSE(res.loadText("Translations/XX"));
}

TEST(ResourcesTest, NamesThatLeaveTheRootAreRefused) {
    TempDir tmp;
    fs::create_directories(tmp.path() / "root/sub");
    writeFile(tmp.path() / "secret.json", "secret");
    writeFile(tmp.path() / "root/sub/ok.json", "ok");
    // The name of the link lies inside the root but its target does not, so looking at the text of
    // the name alone would not be enough to refuse it.
    fs::create_symlink(tmp.path() / "secret.json", tmp.path() / "root/sub/link.json");
    Resources res(tmp.path() / "root");
    EXPECT_EQ(res.loadText("sub/ok"), "ok");
    // "sub/.." is refused although it only leads back to the root. The name with a trailing NUL
    // matters because a C path call would cut it to "sub/ok", which exists.
    const std::vector<std::string> refused = {
        "../secret", "sub/../../secret",         "..",      "sub/..", "/etc/passwd", "sub\\ok", "",
        "sub/",      std::string("sub/ok\0", 7), "sub/link"};
    for (const std::string& name : refused) EXPECT_FALSE(res.loadText(name)) << name;
    // With the root moved up, the same file loads, so the earlier refusals came from where the
    // root lay and not from a file that could not be read.
    res.setRoot(tmp.path());
    EXPECT_EQ(res.loadText("secret"), "secret");
}

}  // namespace
}  // namespace qv
