/*
 * Flips and saves the player's settings, and moves the whole save out to a JSON file and back in.
 * A settings change edits PlayerSettings::current(), then save() writes it and refresh() redraws
 * the rows. An import passes from a found or dropped file through offerImport(), which holds it in
 * offered_, to confirmImport(), which replaces the stored save, rereads what memory holds and
 * loads the menu scene again. OnUpdate() finishes what has to wait: dropped_ keeps a file until
 * the map can offer it, and two statics carry the success notice into the new scene.
 */
#include "app/scene/SettingsControls.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>

#include "menu/GameManager_MainMenu.h"
#include "platform/core/Context.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/io/Prefs.h"
#include "platform/io/Storage.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "popups/PopupControls.h"
#include "state/DataHolder.h"
#include "state/PlayerSettings.h"
#include "state/TextId.h"
#include "state/Texts.h"

namespace qv {

namespace fs = std::filesystem;

// Returns a reference, so flip() writes and refresh() reads through this one mapping. LevelPreview
// leaves the switch and takes the last return, which gives every path a field to refer to.
bool& SettingsControls::field(PlayerSettings& s, Row r) {
    switch (r) {
        case KeyboardPlay:
            return s.keyboardPlay;
        case SteadyLabels:
            return s.steadyLabels;
        case CalmBoard:
            return s.calmBoard;
        case ReducedMotion:
            return s.reducedMotion;
        case HighContrast:
            return s.highContrast;
        case WordsLeft:
            return s.wordsLeft;
        case StarMeter:
            return s.starMeter;
        case LevelPreview:
            break;
    }
    return s.levelPreview;
}

std::string SettingsControls::rowName(Row r) {
    // Indexed by Row, so the order has to follow the enum: CalmBoard is 2 and gives
    // ToggleCalmBoard.
    static constexpr const char* names[kRows] = {"ToggleKeyboardPlay",  "ToggleSteadyLabels", "ToggleCalmBoard",
                                                 "ToggleReducedMotion", "ToggleHighContrast", "ToggleWordsLeft",
                                                 "ToggleStarMeter",     "ToggleLevelPreview"};
    return names[r];
}

void SettingsControls::flip(Row r) {
    bool& f = field(PlayerSettings::current(), r);
    f = !f;
    save();
    refresh();
}

void SettingsControls::cycleTextSize() {
    int& size = PlayerSettings::current().textSize;
    // Steps by 25 and wraps at the top: 125 becomes 150, and 150 or more becomes 100.
    size = size >= 150 ? 100 : size + 25;
    save();
    refresh();
}

void SettingsControls::showPage(int page) {
    // Any number but 1 means page 0, so page_ stays a valid index.
    page_ = page == 1 ? 1 : 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i]) pages[i]->setActive(static_cast<int>(i) == page_);
        if (tabsSelected[i]) tabsSelected[i]->setActive(static_cast<int>(i) == page_);
    }
}

void SettingsControls::refresh() {
    PlayerSettings& s = PlayerSettings::current();
    for (int r = 0; r < kRows; ++r)
        if (toggles[static_cast<size_t>(r)])
            toggles[static_cast<size_t>(r)]->setIsOnWithoutNotify(field(s, static_cast<Row>(r)));
    if (textSizeValue) textSizeValue->text = std::to_string(s.textSize) + " %";
}

void SettingsControls::save() {
    Storage* storage = scene().hasContext() ? scene().context().storage : nullptr;
    if (!storage) return;  // a scene without a data dir keeps the settings for this run only
    if (!PlayerSettings::current().save(*storage))
        std::fprintf(stderr, "quorvel: the settings could not be saved; they hold for this run\n");
}

void SettingsControls::say(const std::string& text) {
    if (transferMessage) transferMessage->text = text;
}

void SettingsControls::checkWiring(Wiring& w) const {
    w.need(gm, "gm")
        .need(toggles, "toggles")
        .need(textSizeValue, "textSizeValue")
        .need(pages, "pages")
        .need(tabsSelected, "tabsSelected")
        .need(transferMessage, "transferMessage")
        .need(confirm, "confirm")
        .need(confirmFile, "confirmFile");
}

bool SettingsControls::levelRunning() const { return gm && !gm->inMM; }

// --- export and import ---------------------------------------------------------------------------

std::string SettingsControls::exportName(int year, int month, int day) {
    char name[48];
    // Zero padding makes name order match date order, which newestExport() uses to settle equal
    // times: 2031, 4, 9 gives quorvel-save-2031-04-09.json. A second export on the same day gets
    // the same name.
    std::snprintf(name, sizeof name, "quorvel-save-%04d-%02d-%02d.json", year, month, day);
    return name;
}

fs::path SettingsControls::documentsDir(const fs::path& dataDir) {
    std::error_code ec;
    const char* home = getenv("HOME");
    // xdg-user-dir reads the desktop's user-dirs.dirs; with no documents dir set it answers the
    // home dir itself, which is not a place for files of the game.
    if (FILE* p = popen("xdg-user-dir DOCUMENTS 2>/dev/null", "r")) {
        char line[4096] = {};
        const bool got = fgets(line, sizeof line, p) != nullptr;
        pclose(p);
        // The command ends its answer with a line break, which would make the path name no
        // directory, so it is trimmed before the test.
        std::string dir = got ? line : "";
        while (!dir.empty() && (dir.back() == '\n' || dir.back() == '\r')) dir.pop_back();
        // equivalent() compares the directories themselves, so a link to the home dir or another
        // spelling of it is turned down too.
        if (!dir.empty() && fs::is_directory(dir, ec) && !(home && fs::equivalent(dir, home, ec))) return dir;
    }
    // An empty HOME is passed over, since it would leave the relative path Documents.
    if (home && *home && fs::is_directory(fs::path(home) / "Documents", ec)) return fs::path(home) / "Documents";
    return dataDir;
}

std::optional<fs::path> SettingsControls::newestExport(const fs::path& dir) {
    std::optional<fs::path> best;
    fs::file_time_type bestTime{};
    std::error_code ec;
    // A dir that cannot be opened sets ec and ends the loop at once with no result. An error on
    // one entry does not end it: continue runs increment(ec), which sets ec afresh before the
    // condition reads it.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("quorvel-save-", 0) != 0 || it->path().extension() != ".json") continue;
        if (!it->is_regular_file(ec)) continue;
        const fs::file_time_type t = it->last_write_time(ec);
        if (ec) continue;
        // Equal times go to the greater name, which for exported files is the later date.
        if (!best || t > bestTime || (t == bestTime && it->path().filename() > best->filename())) {
            best = it->path();
            bestTime = t;
        }
    }
    return best;
}

void SettingsControls::exportSave() {
    const Context& ctx = scene().context();
    if (!ctx.storage) {
        say(Text(TextId::ExportFailed));
        return;
    }
    // What is held in memory goes to the files first, so the export carries the latest of it.
    if (DataHolder::hasDataLight()) DataHolder::SaveLightData(false);
    if (DataHolder::hasDataHeavy()) DataHolder::SaveHeavyData(false);
    if (ctx.prefs) ctx.prefs->save();
    save();
    // One reading of the clock serves both the file name and the time handed to exportTo(), so the
    // two agree across midnight.
    const DateTime now = DataHolder::now();
    const fs::path target = documentsDir(ctx.storage->dataDir()) / exportName(now.year, now.month, now.day);
    const SaveTransfer::Result r = SaveTransfer::exportTo(*ctx.storage, target.string(), QV_VERSION, now.format());
    std::fprintf(r.ok ? stdout : stderr, "quorvel: %s\n", r.message.c_str());
    // The path on a line of its own: it is long, and breaks only where it must.
    say(r.ok ? Text(TextId::SaveExportedTo) + "\n" + target.string() : Text(TextId::ExportFailed));
}

void SettingsControls::importSave() {
    const Context& ctx = scene().context();
    if (!ctx.storage) return;
    const fs::path dir = documentsDir(ctx.storage->dataDir());
    const std::optional<fs::path> file = newestExport(dir);
    if (!file) {
        say(Text(TextId::NoExportFound) + "\n" + dir.string());
        return;
    }
    offerImport(*file);
}

void SettingsControls::offerImport(const fs::path& file) {
    // Kept as a copy, because OnUpdate() passes its dropped_ file and clears that right after.
    offered_ = file;
    if (confirmFile) confirmFile->text = file.filename().string() + "\n" + file.parent_path().string();
    if (confirm) confirm->setActive(true);
}

void SettingsControls::cancelImport() {
    offered_.reset();
    if (confirm) confirm->setActive(false);
}

namespace {
TextId refusalText(SaveTransfer::Refusal why) {
    switch (why) {
        case SaveTransfer::Refusal::Damaged:
            return TextId::ImportRefusedDamaged;
        case SaveTransfer::Refusal::Foreign:
            return TextId::ImportRefusedForeign;
        case SaveTransfer::Refusal::Newer:
            return TextId::ImportRefusedNewer;
        case SaveTransfer::Refusal::Content:
            return TextId::ImportRefusedContent;
        default:
            break;
    }
    return TextId::ImportFailed;
}
}  // namespace

void SettingsControls::confirmImport() {
    // Empty after the first press, so a second press does nothing.
    if (!offered_) return;
    // Copied before cancelImport() clears offered_.
    const fs::path file = *offered_;
    cancelImport();
    const Context& ctx = scene().context();
    if (!ctx.storage) return;
    // The records of a level in play would be written over the imported ones as it ends.
    if (levelRunning()) {
        // Parked as if it had been dropped, so OnUpdate() offers it again once no level is
        // running.
        dropped_ = file;
        return;
    }
    const SaveTransfer::Result r = SaveTransfer::importFrom(*ctx.storage, file.string());
    std::fprintf(r.ok ? stdout : stderr, "quorvel: %s\n", r.message.c_str());
    // A refusal returns before anything is reread, so the game goes on with the records in memory.
    if (!r.ok) {
        say(Text(refusalText(r.refusal)));
        return;
    }
    // The game goes on from the imported save: every record held in memory is read again, and
    // the map is built anew on it.
    if (ctx.prefs) ctx.prefs->reload();
    DataHolder::LoadLightData("");
    DataHolder::LoadHeavyData("");
    PlayerSettings::current() = PlayerSettings::load(*ctx.storage);
    afterReload_ = Text(TextId::SaveImported);
    // Kept as an address to compare with, never followed, since the scene it names may be gone by
    // then.
    reloadedFrom_ = &scene();
    if (ctx.engine) ctx.engine->loadSceneAsync("MainMenu")->allowSceneActivation = true;
}

void SettingsControls::OnUpdate(float) {
    const Context& ctx = scene().context();
    // Drops are collected before the early returns, so one made during a level is kept. Of several
    // files in a frame the last wins.
    if (ctx.input)
        for (const std::string& f : ctx.input->droppedFiles()) dropped_ = f;
    PopupControls* pc = gm ? gm->pCS : nullptr;
    if (!pc || levelRunning()) return;
    // Active is not enough: at half scale or less the screen counts as closed.
    const bool settingsOpen = object().activeInHierarchy() && object().localScale.x > 0.5f;
    // A confirmation left open goes with the screen.
    if (wasOpen_ && !settingsOpen) cancelImport();
    wasOpen_ = settingsOpen;
    // The notice is for the map built after the import, not for this one in its last frame.
    const bool notice = !afterReload_.empty() && reloadedFrom_ != &scene();
    if ((!dropped_ && !notice) || !DataHolder::DataLight().hasAcceptedOneShotPP) return;
    // Shown on the settings screen's second page, opened for it when no other popup is up.
    if (!settingsOpen) {
        // Both the file and the notice stay pending, and a later frame finds the screen open and
        // shows them.
        if (!pc->isPopupOpen && !DataHolder::force_ignore_actions) pc->TriggerSettings();
        return;
    }
    showPage(1);
    if (notice) {
        say(afterReload_);
        afterReload_.clear();
        reloadedFrom_ = nullptr;
    }
    if (dropped_) {
        offerImport(*dropped_);
        dropped_.reset();
    }
}

}  // namespace qv
