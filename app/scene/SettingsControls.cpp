#include "app/scene/SettingsControls.h"

#include <cstdio>

#include "platform/core/Context.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "state/PlayerSettings.h"

namespace qv {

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
    size = size >= 150 ? 100 : size + 25;
    save();
    refresh();
}

void SettingsControls::showPage(int page) {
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

}  // namespace qv
