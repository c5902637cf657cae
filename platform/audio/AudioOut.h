#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/SoundSource.h"

namespace qv {

/// One entry of the output's log: every start of a clip, one-shot and stop, whatever the backend.
struct PlayRecord {
    enum class Kind { Play, OneShot, Stop };
    Kind kind = Kind::Play;
    std::string source;
    /// Empty for a stop of a source without clip.
    std::string clip;
    /// The one-shot's requested scale (1 for the source's own clip).
    float volumeScale = 1;
    /// The source's volume and mute flag at that moment.
    float sourceVolume = 1;
    bool mute = false;
    bool loop = false;
    /// Output time in seconds and frame count (see AudioOut::advance).
    double time = 0;
    unsigned long long frame = 0;

    float effectiveVolume() const { return mute ? 0.f : sourceVolume * volumeScale; }
};

/// The sound output: owns the sources and the clip library, keeps a log of what was played, and
/// hands the actual sound to a backend (SDL's audio device, or nothing at all).
class AudioOut {
public:
    enum class Kind {
        /// The sound card through SDL's audio device; the silent output when no device can open.
        Device,
        /// Plays into nothing (headless runs, tests); the log is the same.
        Silent,
    };
    /// Chosen at run time. Never fails: without a device the silent output is returned.
    static std::unique_ptr<AudioOut> Open(Kind kind);

    virtual ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    /// "sdl" or "silent".
    virtual std::string_view backendName() const = 0;

    /// The source with this name, made on first use; it lives as long as the output.
    SoundSource& source(std::string_view name);
    SoundSource* findSource(std::string_view name) const;
    const std::vector<std::unique_ptr<SoundSource>>& sources() const { return sources_; }

    ClipLibrary& clips() { return clips_; }
    const ClipLibrary& clips() const { return clips_; }
    /// A clip made while the game runs (a video's sound track), into `list`; it lives until
    /// removeClip. Returns the stored clip.
    const AudioClip* addClip(std::string_view list, std::unique_ptr<AudioClip> clip);
    /// Stops every source that holds `clip` (and takes it off them), drops what the backend made
    /// of it and frees it. Nothing for a clip the library does not hold.
    void removeClip(const AudioClip* clip);

    /// Whether anything hears this output: a device, or a recording that mixes its plays. A run
    /// that nobody hears keeps only the clips' lengths (they time the sources). True unless set.
    bool heard() const { return heard_; }
    void setHeard(bool heard) { heard_ = heard; }
    /// Prepares every clip of the library for the device now, so no first play has to.
    virtual void preload() {}

    /// Called once per frame by the frame loop with the frame time: moves the output's clock,
    /// which times the log and ends clips that do not loop.
    void advance(double dt);
    double time() const { return time_; }
    unsigned long long frame() const { return frame_; }

    /// Entries in play order, oldest first; the log keeps the last kLogCapacity of them.
    static constexpr size_t kLogCapacity = 4096;
    const std::deque<PlayRecord>& log() const { return log_; }
    void clearLog() { log_.clear(); }
    /// The last `n` entries (in play order) of one kind and, when given, one source.
    std::vector<PlayRecord> recent(size_t n, std::optional<PlayRecord::Kind> kind = {},
                                   std::string_view sourceName = {}) const;

protected:
    AudioOut() = default;

    // --- the backend ----------------------------------------------------------------------
    virtual void onSourceCreated(SoundSource& s) { (void)s; }
    /// Start s.clip() from its beginning, looping by s.loop(), at s.effectiveVolume().
    virtual void onPlay(SoundSource& s) = 0;
    virtual void onStop(SoundSource& s) = 0;
    /// s.effectiveVolume() changed: apply it to the clip and to the source's one-shots.
    virtual void onVolume(SoundSource& s) = 0;
    virtual void onLoop(SoundSource& s) { (void)s; }
    /// s.pitch() changed: apply it to the clip playing on the source, if any.
    virtual void onPitch(SoundSource& s) { (void)s; }
    virtual void onOneShot(SoundSource& s, const AudioClip& clip, float volumeScale) = 0;
    /// Default: by the output's clock (started, and looping or within its pass).
    virtual bool isSourcePlaying(const SoundSource& s) const;
    virtual void onAdvance(double dt) { (void)dt; }
    /// `clip` is about to be freed: no channel may go on reading it.
    virtual void onClipRemoved(const AudioClip& clip) { (void)clip; }

private:
    friend class SoundSource;
    void record(PlayRecord::Kind kind, const SoundSource& s, const AudioClip* clip, float scale);
    void play(SoundSource& s);
    void stop(SoundSource& s);
    void clipChanged(SoundSource& s, bool wasPlaying);
    void volumeChanged(SoundSource& s) { onVolume(s); }
    void pitchChanged(SoundSource& s) { onPitch(s); }
    void loopChanged(SoundSource& s);
    void oneShot(SoundSource& s, const AudioClip& clip, float scale);

    std::vector<std::unique_ptr<SoundSource>> sources_;
    ClipLibrary clips_;
    std::deque<PlayRecord> log_;
    double time_ = 0;
    unsigned long long frame_ = 0;
    bool heard_ = true;
};

}  // namespace qv
