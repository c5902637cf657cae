/*
 * Presses the export and import buttons on the real map scene and follows a save from the written
 * file to the rebuilt map, including refused files and one dropped during a level. An import has
 * two stages: a file is first offered, and only confirming it checks the contents and replaces the
 * progress. The tests rely on SetUp redirecting HOME, since the expected paths are built from
 * home_. A successful import replaces the scene, so controls() looks the popup up anew on each
 * call.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include "app/scene/SettingsControls.h"
#include "menu/MapFixture.h"
#include "play/BubbleManager.h"
#include "popups/PopupControls.h"
#include "services/CustomAdManager.h"
#include "state/SaveTransfer.h"
#include "state/TextId.h"
#include "state/Texts.h"

namespace qv::test {

namespace {

/// The settings screen's export and import, with a home dir of the test's own (its Documents
/// folder is where exports go) so nothing reaches the real one.
class SaveTransferScreenTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        // Only variables that were set are recorded, as string copies, because the pointer from
        // getenv may not survive the setenv below.
        for (const char* v : {"HOME", "XDG_CONFIG_HOME"})
            if (const char* old = getenv(v)) saved_.emplace_back(v, old);
        home_ = dir.path() / "home";
        std::filesystem::create_directories(home_ / "Documents");
        setenv("HOME", home_.c_str(), 1);
        // A leftover XDG_CONFIG_HOME could lead a lookup of the user's folders away from the new
        // HOME.
        unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        // Clearing HOME first covers the case where it was unset before the test; the loop then
        // restores what was recorded.
        unsetenv("HOME");
        for (const auto& [k, v] : saved_) setenv(k.c_str(), v.c_str(), 1);
        MapFixture::TearDown();
    }
    void openProgressPage() {
        openMap(3, 0);
        settle();
        press("TriggerSettings");
        frames(30);
        press("ShowSettingsPage1");
    }
    SettingsControls& controls() { return *scene().find("SettingsPopup")->get<SettingsControls>(); }
    std::string message() { return controls().transferMessage->text; }

    std::filesystem::path home_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

}  // namespace

TEST_F(SaveTransferScreenTest, ExportThenImportBringsTheExportedProgressBackAndKeepsTheOtherAside) {
    DataHolder::DataLight().coins = 321;
    openProgressPage();
    press("ExportSave");
    // The date in the name is that of the fixture's clock, not the real day.
    const auto file = home_ / "Documents" / "quorvel-save-2024-03-05.json";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(message(), Text(TextId::SaveExportedTo) + "\n" + file.string());
    EXPECT_TRUE(SaveTransfer::check(readFile(file)).ok);

    // Changed both in memory and on disk, so the 321 checked later can only come from the exported
    // file.
    DataHolder::DataLight().coins = 7;
    DataHolder::SaveLightData(false);
    press("ImportSave");
    ASSERT_TRUE(controls().offered());
    EXPECT_EQ(*controls().offered(), file);
    EXPECT_TRUE(controls().confirm->activeInHierarchy());
    // Cancelling changes nothing.
    press("CancelImportSave");
    EXPECT_FALSE(controls().confirm->activeInHierarchy());
    EXPECT_EQ(DataHolder::DataLight().coins, 7);

    press("ImportSave");
    press("ConfirmImportSave");
    // The progress is replaced on confirming, before any further frame builds the new map.
    EXPECT_EQ(DataHolder::DataLight().coins, 321);
    EXPECT_TRUE(std::filesystem::exists(dataPath("GameDataLight.json.before-import")));
    // The map is built anew on the imported save, and its settings screen says so.
    Scene* old = &scene();
    frames(90);
    // `old` is only compared, never dereferenced, as its scene has been replaced by now.
    EXPECT_NE(&scene(), old);
    // The cross-promotion manager serving the run now shows its videos on the new map's screen,
    // which stays down until one plays.
    ASSERT_NE(DataHolder::cadMS, nullptr);
    EXPECT_EQ(DataHolder::cadMS->screen, scene().find("CustomAdScreen"));
    EXPECT_FALSE(DataHolder::cadMS->screen->activeInHierarchy());
    EXPECT_EQ(nlohmann::json::parse(readFile(dataPath("GameDataLight.json")))["coins"], 321);
    EXPECT_TRUE(gm().pCS->isPopupOpen);
    EXPECT_EQ(controls().page(), 1);
    EXPECT_EQ(message(), Text(TextId::SaveImported));
}

TEST_F(SaveTransferScreenTest, ABadFileIsRefusedWithItsReasonAndTheSaveStaysAsItWas) {
    openProgressPage();
    press("ExportSave");
    const std::string good = readFile(home_ / "Documents" / "quorvel-save-2024-03-05.json");
    auto newer = nlohmann::json::parse(good);
    // Each altered copy differs from a good export in one respect, so each refusal has a single
    // cause.
    newer["version"] = SaveTransfer::kVersion + 1;
    auto foreign = nlohmann::json::parse(good);
    foreign["format"] = "another-game";
    const struct {
        const char* what;
        std::string text;
        TextId says;
    } cases[] = {{"truncated", good.substr(0, good.size() / 2), TextId::ImportRefusedDamaged},
                 {"newer", newer.dump(), TextId::ImportRefusedNewer},
                 {"foreign", foreign.dump(), TextId::ImportRefusedForeign}};
    const std::string before = readFile(dataPath("GameDataLight.json"));
    // Starts after the 5th, the day of the good export, so that every bad file has a later date in
    // its name.
    int day = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A later day's export is the newest one.
        const auto file = home_ / "Documents" / SettingsControls::exportName(2024, 3, day++);
        writeFile(file, c.text);
        // The file time is set explicitly because files written in quick succession may get equal
        // times. `day` has already been incremented: the first file is named for the 10th and
        // stamped 11 seconds ahead, the next for the 11th and 12 seconds ahead.
        std::filesystem::last_write_time(file,
                                         std::filesystem::file_time_type::clock::now() + std::chrono::seconds(day));
        press("ImportSave");
        ASSERT_TRUE(controls().offered());
        // Makes sure the bad file is the one on offer, not the good export in the same folder.
        EXPECT_EQ(*controls().offered(), file);
        press("ConfirmImportSave");
        EXPECT_EQ(message(), Text(c.says));
        EXPECT_EQ(readFile(dataPath("GameDataLight.json")), before);
        // No copy is set aside either: a refused file leaves the save folder without a trace of
        // the import.
        EXPECT_FALSE(std::filesystem::exists(dataPath("GameDataLight.json.before-import")));
    }
}

TEST_F(SaveTransferScreenTest, AFileDroppedDuringALevelIsOfferedOnlyBackOnTheMap) {
    openMap(3, 0);
    settle();
    press("Level3");
    // 16 frames until the level starts and 100 for its balls to drop in.
    frames(116);
    ASSERT_TRUE(gm().bMS->isPlaying);
    const std::string file = (home_ / "dropped.json").string();
    // Nothing is written at this path; the test follows only the offer, which carries the path,
    // and never confirms it.
    input.fileDropped(file);
    frames(30);
    EXPECT_FALSE(controls().offered());
    EXPECT_NE(gm().pCS->currentPopup(), "Settings");

    input.backPressed();
    frames(30);
    press("QuitGame");
    // Waits at most 900 frames for the offer. Other popups that come up on the map are closed on
    // the way so that the settings screen can open; the inMM test leaves popups alone until the
    // map is back.
    for (int i = 0; i < 900 && !controls().offered(); ++i) {
        frames(1);
        if (gm().pCS->isPopupOpen && gm().pCS->currentPopup() != "Settings" && gm().inMM) gm().pCS->TrigClose();
    }
    ASSERT_TRUE(controls().offered());
    EXPECT_EQ(controls().offered()->string(), file);
    EXPECT_TRUE(gm().inMM);
    EXPECT_EQ(gm().pCS->currentPopup(), "Settings");
}

}  // namespace qv::test
