/*
 * Owns the game's music and effect playback through two audio sources. Music changes are requested
 * with MusicFadeOutIn, which only records the target and the phases wanted; CustomUpdate then
 * carries them out over the following frames, fading out, swapping the track and fading in.
 * Volumes come from the sliders of a linked settings screen, or from the light record when there
 * is none. Other code reaches the player through DataHolder::aMPS.
 */
#include "services/AudioManagerPersistant.h"

#include <algorithm>

#include "platform/audio/AudioOut.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Context.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/ui/Slider.h"
#include "services/AudioManager.h"
#include "state/DataHolder.h"

// Sound values are cast straight to indexes into the effect list, so a differing count must stop
// the build. Only the count is checked; the order has to be kept by hand.
static_assert(qv::kSoundCount == qv::SoundBank::kEffectCount, "the named sounds are the bank's effects");

namespace qv {

AudioManagerPersistant::~AudioManagerPersistant() {
    if (DataHolder::aMPS == this) DataHolder::aMPS = nullptr;
}

void AudioManagerPersistant::OnCreate() {
    if (scene().hasContext()) {
        if (AudioOut* out = scene().context().audio) {
            // Sources and clips set beforehand are kept. The sources belong to the audio output;
            // this class just points to them.
            if (!musicAudioSource) musicAudioSource = &out->source(MUSIC_SOURCE);
            if (!soundAudioSource) soundAudioSource = &out->source(SOUND_SOURCE);
            if (musicClips.empty()) musicClips = out->clips().list(SoundBank::kMusicList);
            if (soundClips.empty()) soundClips = out->clips().list(SoundBank::kSoundList);
        }
    }
    if (musicAudioSource && !musicAudioSource->clip()) musicAudioSource->setClip(musicClip(0));
    // The settings screen links the player for the rest of the game; until it is created (or in
    // a scene without one) the player answers for itself.
    if (!DataHolder::aMPS) DataHolder::aMPS = this;
}

void AudioManagerPersistant::CustomStart() {
    if (scene().hasContext() && scene().context().engine) scene().context().engine->dontDestroyOnLoad(object());
    if (musicAudioSource) musicAudioSource->play();
}

void AudioManagerPersistant::SetMusicLoop(bool loop) {
    if (musicAudioSource) musicAudioSource->setLoop(loop);
}

void AudioManagerPersistant::CustomUpdate() {
    if (!musicAudioSource) return;
    const float dt = scene().deltaTime();
    // Besides ignoring a negative setting, the lower bound of 0 keeps the range given to
    // std::clamp valid, which requires its upper bound not to be below the lower one.
    const float v = std::max(0.f, DataHolder::DataLight().audioMusicVolume);
    if (fadeOut) {
        // A shiftTime of 0 goes straight to the other branch, so the division below never sees
        // zero.
        if (timer < shiftTime) {
            timer += dt;
            // The setting caps the fade and does not scale it. With a setting of 0.4 and a shift
            // of 1 s, the volume holds at 0.4 until 0.6 s and then falls to 0; the fade-in reaches
            // 0.4 after 0.4 s and holds there.
            musicAudioSource->setVolume(std::clamp(1 - timer / shiftTime, 0.f, v));
        } else {
            fadeOut = false;
            currentMusicIndex = targetMusicIndex;
            // A negative target means no new track: the fade runs, but the current clip is left
            // playing.
            if (currentMusicIndex >= 0) {
                // Stopped first, so the new track starts once from its beginning.
                musicAudioSource->stop();
                musicAudioSource->setClip(musicClip(currentMusicIndex));
                musicAudioSource->play();
            }
            timer = 0;
            // The fade-out ended in silence, so without a fade-in to follow the volume has to be
            // put back here.
            if (!fadeIn) musicAudioSource->setVolume(v);
        }
    } else if (fadeIn) {
        if (timer < shiftTime) {
            timer += dt;
            musicAudioSource->setVolume(std::clamp(timer / shiftTime, 0.f, v));
        } else {
            fadeIn = false;
            timer = 0;
        }
    }
}

void AudioManagerPersistant::MusicFadeOutIn(int clipIndex, bool applyFadeOut, bool applyFadeIn, float time) {
    shiftTime = time;
    // Flags are added to a running fade, never taken away. A call with both false during a
    // fade-out just changes the target and restarts the timer, and the new track comes in when
    // that fade ends.
    fadeOut = fadeOut || applyFadeOut;
    fadeIn = fadeIn || applyFadeIn;
    targetMusicIndex = clipIndex;
    timer = 0;
    if (!fadeOut && musicAudioSource) musicAudioSource->setClip(musicClip(clipIndex));
}

void AudioManagerPersistant::PlaySoundOneShotVol(Sound clip, float volume) {
    const int clipIndex = static_cast<int>(clip);
    if (!soundAudioSource || clipIndex < 0 || clipIndex >= static_cast<int>(soundClips.size())) return;
    // The setting is an upper limit, not a factor: with a setting of 0.5, a request for 0.8 plays
    // at 0.5 and one for 0.3 stays at 0.3.
    soundAudioSource->playOneShot(soundClips[static_cast<size_t>(clipIndex)],
                                  std::min(volume, DataHolder::DataLight().audioSoundsVolume));
}

void AudioManagerPersistant::PlaySoundOneShot(Sound clip) {
    const int clipIndex = static_cast<int>(clip);
    if (!soundAudioSource || clipIndex < 0 || clipIndex >= static_cast<int>(soundClips.size())) return;
    soundAudioSource->playOneShot(soundClips[static_cast<size_t>(clipIndex)], 1);
}

void AudioManagerPersistant::SetAudioVolumes() {
    // Both sliders must be present to be used; with either missing, the record supplies both
    // volumes and the mute images are left as they are.
    if (aMS && aMS->musicSlider && aMS->soundSlider) {
        const float music = aMS->musicSlider->value();
        if (musicAudioSource) musicAudioSource->setVolume(music);
        ShowMuteImages(aMS->musicMuteImage, music <= 0);
        const float sound = aMS->soundSlider->value();
        if (soundAudioSource) soundAudioSource->setVolume(sound);
        ShowMuteImages(aMS->soundMuteImage, sound <= 0);
        return;
    }
    const SeriaDataLight& data = DataHolder::DataLight();
    if (musicAudioSource) musicAudioSource->setVolume(data.audioMusicVolume);
    if (soundAudioSource) soundAudioSource->setVolume(data.audioSoundsVolume);
}

// Copies the effects source's volume and mute at the moment of the call; later changes do not
// reach the video. Without a player the stored sound volume is used, unmuted.
void AudioManagerPersistant::FollowSoundSetting(SoundSource& video) {
    const AudioManagerPersistant* self = DataHolder::aMPS;
    if (self && self->soundAudioSource) {
        video.setVolume(self->soundAudioSource->volume());
        video.setMute(self->soundAudioSource->mute());
        return;
    }
    video.setVolume(DataHolder::DataLight().audioSoundsVolume);
    video.setMute(false);
}

void AudioManagerPersistant::ShowMuteImages(const std::vector<Object*>& images, bool muted) {
    // Null entries are skipped, and setActive is called only when the state really changes.
    for (Object* o : images)
        if (o && o->activeSelf() != muted) o->setActive(muted);
}

const AudioClip* AudioManagerPersistant::musicClip(int index) const {
    // An index outside the list, including any index into an empty one, yields null, which callers
    // pass on to setClip as "no clip".
    if (index < 0 || index >= static_cast<int>(musicClips.size())) return nullptr;
    return musicClips[static_cast<size_t>(index)];
}

}  // namespace qv
