#pragma once

#include <array>
#include <string>

#include "platform/core/Component.h"

namespace qv {

class Object;
class Label;
class Toggle;
struct PlayerSettings;

/// The settings screen's second page: a row per player setting, each pressed to change it. A
/// change goes into PlayerSettings::current() and is written to settings.json at once.
class SettingsControls final : public Component {
public:
    /// The on/off settings, in the order of their rows.
    enum Row { KeyboardPlay, SteadyLabels, CalmBoard, ReducedMotion, HighContrast, WordsLeft, StarMeter, LevelPreview };
    static constexpr int kRows = 8;

    /// The setting's switch, shown as the setting stands.
    std::array<Toggle*, kRows> toggles{};
    /// "100 %", "125 %" or "150 %".
    Label* textSizeValue = nullptr;
    /// The two pages and the tabs that show them.
    std::array<Object*, 2> pages{};
    std::array<Object*, 2> tabsSelected{};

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

    void OnStart() override { refresh(); }

private:
    void save();
    int page_ = 0;
};

}  // namespace qv
