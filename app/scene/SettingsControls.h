#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "state/SaveTransfer.h"

namespace qv {

class Object;
class Label;
class Toggle;
class Wiring;
class Scene;
class GameManager_MainMenu;
struct PlayerSettings;

/// The settings screen's second page: a row per player setting, each pressed to change it (a
/// change goes into PlayerSettings::current() and is written to settings.json at once), and the
/// save's export and import. A file dropped onto the window is offered for import as well.
class SettingsControls final : public Component {
public:
    /// The on/off settings, in the order of their rows.
    enum Row { KeyboardPlay, SteadyLabels, CalmBoard, ReducedMotion, HighContrast, WordsLeft, StarMeter, LevelPreview };
    static constexpr int kRows = 8;

    GameManager_MainMenu* gm = nullptr;
    /// The setting's switch, shown as the setting stands.
    std::array<Toggle*, kRows> toggles{};
    /// "100 %", "125 %" or "150 %".
    Label* textSizeValue = nullptr;
    /// The two pages and the tabs that show them.
    std::array<Object*, 2> pages{};
    std::array<Object*, 2> tabsSelected{};
    /// What the last export or import did.
    Label* transferMessage = nullptr;
    /// The import's confirmation over the page, and the file it names.
    Object* confirm = nullptr;
    Label* confirmFile = nullptr;

    /// The field of the settings that row `r` shows.
    static bool& field(PlayerSettings& s, Row r);
    /// The name of row `r`'s control (the operation it calls: "ToggleSteadyLabels"...).
    static std::string rowName(Row r);

    /// Flips the setting of row `r` and saves.
    void flip(Row r);
    /// 100, 125, 150, then 100 again; saves.
    void cycleTextSize();
    /// Page 0 (sound, notifications, language, analytics) or page 1 (play and display, progress).
    void showPage(int page);
    int page() const { return page_; }
    /// Puts every row as PlayerSettings::current() holds it.
    void refresh();

    /// Writes the whole save to quorvel-save-YYYY-MM-DD.json in the documents dir and says where.
    void exportSave();
    /// Offers the newest exported save of the documents dir for import.
    void importSave();
    /// Asks whether `file` should replace the progress.
    void offerImport(const std::filesystem::path& file);
    /// Imports the offered file: the current save is kept aside first, and a file that does not
    /// pass the checks changes nothing. A good import reloads the game on the imported save.
    void confirmImport();
    void cancelImport();
    /// The file the confirmation offers, while it is up.
    const std::optional<std::filesystem::path>& offered() const { return offered_; }

    /// Where exports go and imports are looked for: the documents dir the desktop names
    /// (xdg-user-dir DOCUMENTS), else ~/Documents, else the data dir.
    static std::filesystem::path documentsDir(const std::filesystem::path& dataDir);
    /// The newest quorvel-save-*.json in `dir` (by modification time, then name).
    static std::optional<std::filesystem::path> newestExport(const std::filesystem::path& dir);
    /// The name of today's export.
    static std::string exportName(int year, int month, int day);

    void OnStart() override { refresh(); }
    void checkWiring(Wiring& w) const override;
    void OnUpdate(float dt) override;

private:
    void save();
    void say(const std::string& text);
    bool levelRunning() const;
    int page_ = 0;
    bool wasOpen_ = false;
    std::optional<std::filesystem::path> offered_;
    /// A file dropped onto the window, waiting for the map.
    std::optional<std::filesystem::path> dropped_;
    /// Said by the reloaded map after an import.
    static inline std::string afterReload_;
    static inline const Scene* reloadedFrom_ = nullptr;
};

}  // namespace qv
