#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace qv {

class Wiring;

class Button;
class Object;
class Slider;
class Toggle;

/// The settings screen's audio controls: music and sound sliders (0..1), their mute buttons and
/// the notification toggle. It links itself to the sound player, which reads the sliders in
/// SetAudioVolumes. The handlers change the light record in memory only; the values reach the
/// file with the next save made elsewhere.
///
/// The scene binds the sliders' onValueChanged to ToggleMusicVolume / ToggleSoundVolume and the
/// mute buttons' onClick to ToggleMusicVolumeButton / ToggleSoundVolumeButton (BindControls does
/// both). A slider set from code reports its change too, so a mute button's change is stored
/// like a drag.
class AudioManager final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    /// Shown while the music (sound) is at volume 0.
    std::vector<Object*> musicMuteImage;
    std::vector<Object*> soundMuteImage;
    Toggle* notifToggle = nullptr;
    Slider* musicSlider = nullptr;
    Slider* soundSlider = nullptr;
    /// The volume a mute button restores when pressed again.
    float lastMusicVolume = 1;
    float lastSoundVolume = 1;

    ~AudioManager() override;

    /// Finds the sound player (DataHolder::aMPS, else the object tagged "AudioManager_P") and
    /// links this screen to it.
    void OnCreate() override;
    /// Sliders and toggle from the light record, the toggle's handler, then the volumes applied.
    void OnStart() override;

    void ToggleMusicVolume();
    void ToggleSoundVolume();
    void ToggleMusicVolumeButton();
    void ToggleSoundVolumeButton();
    void ToggleNotificationsValueChanged(const Toggle& toggle);

    /// Binds the sliders' change events and the mute buttons' clicks (either may be null) to
    /// their handlers; call once, when the settings screen is assembled.
    void BindControls(Button* musicMuteButton, Button* soundMuteButton);

private:
    void ToggleMute(Slider* slider, float& lastVolume);
};

}  // namespace qv
