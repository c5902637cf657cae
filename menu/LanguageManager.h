#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace qv {

class Wiring;

class AlphaGroup;
class GameManager_MainMenu;
class LanguageItem;

/// The game's two languages and their texts: the first-start choice from the device, the
/// toggles of the settings screen, the text table of the current language and every marked
/// label of the scene. Also serves the analytics opt-out control of the settings screen.
class LanguageManager final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    /// The names are part of resource paths ("Translations/EN", "J_GR/12").
    enum class Language { EN = 0, GR = 1 };
    static std::string_view Name(Language l) { return l == Language::GR ? "GR" : "EN"; }

    // --- scene wiring ---------------------------------------------------------------------------
    Language language = Language::EN;
    std::vector<LanguageItem*> items;
    /// Markers of the selected language on the language toggles.
    std::vector<AlphaGroup*> togglesEN;
    std::vector<AlphaGroup*> togglesGR;
    GameManager_MainMenu* gMS = nullptr;
    /// The objects of the opt-out control (button, explanation).
    std::vector<Object*> togglesOptOut;

    /// Chooses the language on the first start (from the system language and region) or restores
    /// the saved one, then loads its table and refreshes the scene.
    void CustomStart();
    /// "EN" or "GR" switches to that language (nothing is reloaded when it is already in use);
    /// anything else, the empty string included, refreshes in the current language.
    void SetItems(const std::string& langInput);

    /// The opt-out button: opts out of analytics once and hides the control.
    void OptOutDataButton();
    /// Shows the opt-out control while the player has not opted out; run when its screen shows.
    void SetOptInVisuals();

    /// First-start rule: Greek for a Greek system language or the regions "GR" and "CY".
    static Language FromSystem(std::string_view systemLanguage, std::string_view region);
};

}  // namespace qv
