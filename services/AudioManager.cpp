/*
 * Carries values between the settings controls and the light record, and has the persistent player
 * apply them. At start the record fills the controls; after that each change flows back from
 * control to record, followed by SetAudioVolumes. Linking to the player happens in OnCreate, ahead
 * of the first use in OnStart.
 */
#include "services/AudioManager.h"

#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "services/AudioManagerPersistant.h"
#include "state/DataHolder.h"

namespace qv {

AudioManager::~AudioManager() {
    // The link is removed only if it still points here, so a newer settings screen keeps its own.
    if (DataHolder::aMPS && DataHolder::aMPS->aMS == this) DataHolder::aMPS->aMS = nullptr;
}

void AudioManager::OnCreate() {
    if (!DataHolder::aMPS) {
        if (Object* o = scene().findWithTag(AudioManagerPersistant::TAG))
            DataHolder::aMPS = o->get<AudioManagerPersistant>();
    }
    if (DataHolder::aMPS) DataHolder::aMPS->aMS = this;
}

void AudioManager::OnStart() {
    const SeriaDataLight& data = DataHolder::DataLight();
    musicSlider->setValue(data.audioMusicVolume);
    soundSlider->setValue(data.audioSoundsVolume);
    if (notifToggle) {
        // The stored value is set before the handler is added, so filling in the toggle does not
        // count as a change by the player.
        notifToggle->setIsOn(data.allowNotifications);
        notifToggle->onValueChanged.add([this](bool) { ToggleNotificationsValueChanged(*notifToggle); });
    }
    // Comes after both sliders hold their stored values, because SetAudioVolumes reads the two
    // together.
    if (DataHolder::aMPS) DataHolder::aMPS->SetAudioVolumes();
}

void AudioManager::BindControls(Button* musicMuteButton, Button* soundMuteButton) {
    musicSlider->onValueChanged.add([this](float) { ToggleMusicVolume(); });
    soundSlider->onValueChanged.add([this](float) { ToggleSoundVolume(); });
    if (musicMuteButton) musicMuteButton->onClick.add([this] { ToggleMusicVolumeButton(); });
    if (soundMuteButton) soundMuteButton->onClick.add([this] { ToggleSoundVolumeButton(); });
}

void AudioManager::ToggleMusicVolume() {
    if (musicSlider) DataHolder::DataLight().audioMusicVolume = musicSlider->value();
    if (DataHolder::aMPS) DataHolder::aMPS->SetAudioVolumes();
}

void AudioManager::ToggleSoundVolume() {
    if (soundSlider) DataHolder::DataLight().audioSoundsVolume = soundSlider->value();
    if (DataHolder::aMPS) DataHolder::aMPS->SetAudioVolumes();
}

// Works as a switch on the slider's position. At 0.6 it remembers 0.6 and goes to 0; the next
// press brings 0.6 back. Anything up to 0.001 counts as muted, so a tiny remainder is not stored
// as the volume to restore. A slider that was at 0 from the start goes to 1, the initial
// remembered value.
void AudioManager::ToggleMute(Slider* slider, float& lastVolume) {
    if (!slider) return;
    if (slider->value() > 0.001f) {
        lastVolume = slider->value();
        slider->setValue(0);
    } else {
        slider->setValue(lastVolume);
    }
    if (DataHolder::aMPS) DataHolder::aMPS->SetAudioVolumes();
}

void AudioManager::ToggleMusicVolumeButton() { ToggleMute(musicSlider, lastMusicVolume); }

// lastSoundVolume is passed by reference, which keeps the sound's remembered volume apart from the
// music's.
void AudioManager::ToggleSoundVolumeButton() { ToggleMute(soundSlider, lastSoundVolume); }

void AudioManager::ToggleNotificationsValueChanged(const Toggle& toggle) {
    DataHolder::DataLight().allowNotifications = toggle.isOn();
}

void AudioManager::checkWiring(Wiring& w) const {
    w.need(notifToggle, "notifToggle");
    w.need(musicSlider, "musicSlider");
    w.need(soundSlider, "soundSlider");
}

}  // namespace qv
