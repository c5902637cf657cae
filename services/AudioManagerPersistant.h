#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "state/Sound.h"

namespace qv {

class AudioClip;
class AudioManager;
class AudioOut;
class Object;
class SoundSource;

/// The app's one sound player: a looping music source that changes tracks with fades, and a
/// sound source for one-shot effects by clip index, capped by the player's sound setting. Its
/// object is tagged "AudioManager_P" and survives scene loads; other components reach it
/// through DataHolder::aMPS.
///
/// No per-frame hook: the main-menu driver calls CustomStart once and CustomUpdate every frame.
class AudioManagerPersistant final : public Component {
public:
    static constexpr std::string_view TAG = "AudioManager_P";
    /// The sources it takes from the context's audio output when the scene wires none.
    static constexpr std::string_view MUSIC_SOURCE = "music";
    static constexpr std::string_view SOUND_SOURCE = "sounds";

    SoundSource* musicAudioSource = nullptr;
    SoundSource* soundAudioSource = nullptr;
    /// 0 on the level map, 1 in a level.
    std::vector<const AudioClip*> musicClips;
    /// Effects by index (Sound; SoundBank makes them in that order).
    std::vector<const AudioClip*> soundClips;
    /// The settings screen, set when it is created: source of the slider values.
    AudioManager* aMS = nullptr;
    int currentMusicIndex = 0;
    int targetMusicIndex = 0;
    /// Seconds into the current fade.
    float timer = 0;
    /// Length of a fade in seconds.
    float shiftTime = 0;
    bool fadeOut = false;
    /// Runs after the fade-out when both are set.
    bool fadeIn = false;

    ~AudioManagerPersistant() override;

    /// Fills in what the scene left unset from the context's audio output (sources "music" and
    /// "sounds", clip lists "music" and "sounds", the music source's clip = track 0), and stands
    /// in as DataHolder::aMPS until the settings screen links it.
    void OnCreate() override;

    /// Keeps the object across scene loads and starts the music source with its clip.
    void CustomStart();
    /// Advances a fade by the scene's frame time.
    void CustomUpdate();
    /// Asks for track `clipIndex` with an optional fade-out and fade-in of `time` seconds each.
    /// A request never cancels a fade under way; without a fade-out the clip is put on at once,
    /// without a call to play (a playing source goes on with it, a stopped one stays stopped).
    void MusicFadeOutIn(int clipIndex, bool applyFadeOut, bool applyFadeIn, float time);
    /// Effect `clipIndex` once at min(volume, the sound setting); effects may overlap.
    void PlaySoundOneShotVol(Sound clip, float volume);
    /// Effect `clipIndex` once at scale 1 (for scene bindings).
    void PlaySoundOneShot(Sound clip);
    /// Applies the settings sliders to both sources and shows or hides the mute images; without
    /// a settings screen, the saved volumes.
    void SetAudioVolumes();
    /// A video's sound (an advertisement, a cross-promotion clip) plays as loud as the sound
    /// effects: the sounds source's volume and mute, or the saved setting without one.
    static void FollowSoundSetting(SoundSource& video);
    /// The main-menu start-up loops the music after starting it.
    void SetMusicLoop(bool loop);

private:
    const AudioClip* musicClip(int index) const;
    static void ShowMuteImages(const std::vector<Object*>& images, bool muted);
};

}  // namespace qv
