#pragma once

#include <vector>

namespace qv {

class Object;
class Animator;
class Button;
class Slider;
class Toggle;
class GameManager_MainMenu;
class LanguageManager;
class SettingsControls;

/// The settings screen's controls, for whoever wires the audio settings to them.
struct SettingsScreen {
    Object* root = nullptr;
    /// "Entry" brings the screen in, "Close" takes it away.
    Animator* anim = nullptr;
    Slider* musicSlider = nullptr;
    Slider* soundSlider = nullptr;
    Button* musicMuteButton = nullptr;
    Button* soundMuteButton = nullptr;
    Toggle* notifToggle = nullptr;
    /// The tabs and the player's settings rows.
    SettingsControls* controls = nullptr;
    /// Shown while the music or the sound is at volume 0.
    std::vector<Object*> musicMuteImage;
    std::vector<Object*> soundMuteImage;
};

/// The settings screen on the popup canvas, on two pages behind the tabs "ShowSettingsPage0" and
/// "ShowSettingsPage1". The first: music and sound sliders with mute buttons, the notification
/// toggle, the language toggles ("SetItemsEN", "SetItemsGR") and the analytics opt-out. The
/// second: a row per player setting ("ToggleKeyboardPlay"... see SettingsControls::rowName,
/// and "CycleTextSize"). Its close button is named "TrigClose".
SettingsScreen buildSettingsScreen(Object& popupCanvas, GameManager_MainMenu& gm, LanguageManager& lang);

}  // namespace qv
