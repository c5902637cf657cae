#pragma once

#include <string>

namespace qv {

class AudioClip;
class AudioOut;

/// A player of sounds on an audio output: its own clip (music, a loop) plus any number of
/// overlapping one-shots. Made and owned by the AudioOut (AudioOut::source), so it outlives
/// every scene. Changes take effect at once on the device.
class SoundSource final {
public:
    SoundSource(const SoundSource&) = delete;
    SoundSource& operator=(const SoundSource&) = delete;

    const std::string& name() const { return name_; }

    const AudioClip* clip() const { return clip_; }
    /// Puts another clip on the source without starting anything: a stopped source stays
    /// stopped; a playing one goes on playing, with the new clip from its beginning.
    void setClip(const AudioClip* clip);

    /// 0..1 (clamped); scales the clip and every one-shot of the source, also those already playing.
    float volume() const { return volume_; }
    void setVolume(float v);
    /// Silences the source (clip and one-shots) without touching its volume.
    bool mute() const { return mute_; }
    void setMute(bool m);
    /// What reaches the device: 0 while muted, else the volume.
    float effectiveVolume() const { return mute_ ? 0.f : volume_; }

    /// Playback speed of the source's own clip, which moves its pitch with it: 1 as recorded,
    /// 0.5 an octave down, 0 held still (silent). Clamped to 0..4; applies at once, also to a
    /// clip already playing. One-shots always play as recorded.
    float pitch() const { return pitch_; }
    void setPitch(float p);

    /// Read while the clip plays: switching it on keeps a playing clip going round.
    bool loop() const { return loop_; }
    void setLoop(bool l);

    /// Starts the clip from its beginning (restarts it if it plays). Nothing without a clip.
    void play();
    /// Stops the clip; one-shots already playing run to their end.
    void stop();
    /// The source's own clip is sounding (one-shots do not count).
    bool isPlaying() const;

    /// Plays `clip` once over whatever the source plays, at volume × volumeScale (scale ≥ 0).
    void playOneShot(const AudioClip* clip, float volumeScale = 1);

    /// Output time (AudioOut::time) at which the clip was last started, and at which its current
    /// pass ends when it does not loop.
    double startedAt() const { return startedAt_; }
    double endsAt() const { return endsAt_; }
    /// Set by play, cleared by stop: the source means to play (a finished clip keeps it set).
    bool started() const { return started_; }
    /// Position of the source among those of its output (0 for the first made).
    int index() const { return index_; }

private:
    friend class AudioOut;
    SoundSource(AudioOut& out, std::string name, int index) : out_(out), name_(std::move(name)), index_(index) {}

    AudioOut& out_;
    std::string name_;
    int index_ = 0;
    const AudioClip* clip_ = nullptr;
    float volume_ = 1;
    bool mute_ = false;
    bool loop_ = false;
    float pitch_ = 1;
    bool started_ = false;
    double startedAt_ = 0;
    double endsAt_ = 0;
};

}  // namespace qv
