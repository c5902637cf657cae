/*
 * Each setter clamps its value where it has a range, returns early if nothing changes, and stores
 * the new state before telling the AudioOut, which does the actual playing.
 */
#include "platform/audio/SoundSource.h"

#include <algorithm>

#include "platform/audio/AudioOut.h"

namespace qv {

void SoundSource::setClip(const AudioClip* clip) {
    if (clip == clip_) return;
    // Asked before clip_ changes, so the answer is about the old clip.
    const bool wasPlaying = isPlaying();
    clip_ = clip;
    out_.clipChanged(*this, wasPlaying);
}

void SoundSource::setVolume(float v) {
    // Clamped before comparing: 1.5 on a source already at 1 changes nothing and makes no call.
    v = std::clamp(v, 0.f, 1.f);
    if (v == volume_) return;
    volume_ = v;
    out_.volumeChanged(*this);
}

void SoundSource::setMute(bool m) {
    if (m == mute_) return;
    mute_ = m;
    out_.volumeChanged(*this);
}

void SoundSource::setPitch(float p) {
    p = std::clamp(p, 0.f, 4.f);
    if (p == pitch_) return;
    pitch_ = p;
    out_.pitchChanged(*this);
}

void SoundSource::setLoop(bool l) {
    if (l == loop_) return;
    loop_ = l;
    out_.loopChanged(*this);
}

void SoundSource::play() {
    if (!clip_) return;
    out_.play(*this);
}

void SoundSource::stop() { out_.stop(*this); }

bool SoundSource::isPlaying() const { return out_.isSourcePlaying(*this); }

void SoundSource::playOneShot(const AudioClip* clip, float volumeScale) {
    if (!clip) return;
    out_.oneShot(*this, *clip, std::max(volumeScale, 0.f));
}

}  // namespace qv
