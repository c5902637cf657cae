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
    /// Shown while the music or the sound is at volume 0.
    std::vector<Object*> musicMuteImage;
    std::vector<Object*> soundMuteImage;
};

/// The settings screen on the popup canvas: music and sound sliders with mute buttons, the
/// notification toggle, the language toggles and the analytics opt-out. Its close button is
/// named "TrigClose"; the language toggles "SetItemsEN" and "SetItemsGR".
SettingsScreen buildSettingsScreen(Object& popupCanvas, GameManager_MainMenu& gm, LanguageManager& lang);

}  // namespace qv
