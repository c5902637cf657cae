/*
 * Keeps the sources, the clips, a clock and a log of playback events, and leaves the actual sound
 * to the on... hooks. Play, stop and one-shot requests update this bookkeeping first and then call
 * their hook. Whether a source is playing is worked out from the clock that advance moves, not
 * asked of the output, so timing works the same when nothing is heard.
 */
#include "platform/audio/AudioOut.h"

#include <cmath>

#include "platform/audio/SdlAudioOut.h"
#include "platform/audio/SilentAudioOut.h"

namespace qv {

std::unique_ptr<AudioOut> AudioOut::Open(Kind kind) {
    if (kind == Kind::Device) {
        if (auto device = SdlAudioOut::TryOpen()) return device;
    }
    // No sound card (or none wanted): the game runs the same, it just stays quiet.
    return std::make_unique<SilentAudioOut>();
}

AudioOut::~AudioOut() = default;

SoundSource& AudioOut::source(std::string_view name) {
    if (SoundSource* s = findSource(name)) return *s;
    const int index = static_cast<int>(sources_.size());
    // Held by pointer, so references handed out earlier survive the vector growing. The source is
    // listed before the hook runs.
    sources_.push_back(std::unique_ptr<SoundSource>(new SoundSource(*this, std::string(name), index)));
    onSourceCreated(*sources_.back());
    return *sources_.back();
}

SoundSource* AudioOut::findSource(std::string_view name) const {
    for (const auto& s : sources_)
        if (s->name() == name) return s.get();
    return nullptr;
}

const AudioClip* AudioOut::addClip(std::string_view list, std::unique_ptr<AudioClip> clip) {
    return clips_.add(list, std::move(clip));
}

void AudioOut::removeClip(const AudioClip* clip) {
    if (!clip || !clips_.contains(clip)) return;
    // Sources let go of the clip and the hook runs before the list drops it, so onClipRemoved
    // still receives a live clip.
    for (const auto& s : sources_)
        if (s->clip() == clip) {
            s->stop();
            s->setClip(nullptr);
        }
    onClipRemoved(*clip);
    clips_.remove(clip);
}

void AudioOut::advance(double dt) {
    time_ += dt;
    ++frame_;
    onAdvance(dt);
}

std::vector<PlayRecord> AudioOut::recent(size_t n, std::optional<PlayRecord::Kind> kind,
                                         std::string_view sourceName) const {
    std::vector<PlayRecord> out;
    // Walks from the newest entry and counts only matches towards n, then reverses, so the result
    // reads oldest first.
    for (auto it = log_.rbegin(); it != log_.rend() && out.size() < n; ++it) {
        if (kind && it->kind != *kind) continue;
        if (!sourceName.empty() && it->source != sourceName) continue;
        out.push_back(*it);
    }
    return {out.rbegin(), out.rend()};
}

bool AudioOut::isSourcePlaying(const SoundSource& s) const {
    if (!s.started() || !s.clip()) return false;
    // A source that ran out keeps its started flag; only the clock tells that it ended.
    return s.loop() || time_ < s.endsAt();
}

void AudioOut::record(PlayRecord::Kind kind, const SoundSource& s, const AudioClip* clip, float scale) {
    PlayRecord r;
    r.kind = kind;
    r.source = s.name();
    if (clip) r.clip = clip->name;
    r.volumeScale = scale;
    r.sourceVolume = s.volume();
    r.mute = s.mute();
    r.loop = s.loop();
    r.time = time_;
    r.frame = frame_;
    log_.push_back(std::move(r));
    while (log_.size() > kLogCapacity) log_.pop_front();
}

// Needs a clip to be set. Playing again restarts the timing from now.
void AudioOut::play(SoundSource& s) {
    s.started_ = true;
    s.startedAt_ = time_;
    s.endsAt_ = time_ + s.clip()->length();
    record(PlayRecord::Kind::Play, s, s.clip(), 1);
    onPlay(s);
}

void AudioOut::stop(SoundSource& s) {
    // Tested before the flag is cleared, so a source that had already ended logs no stop.
    if (isSourcePlaying(s)) record(PlayRecord::Kind::Stop, s, s.clip(), 1);
    s.started_ = false;
    onStop(s);
}

void AudioOut::clipChanged(SoundSource& s, bool wasPlaying) {
    if (!wasPlaying) return;
    // A playing source goes on with the new clip; without one it falls silent.
    if (s.clip()) {
        // The new clip starts from its beginning and is logged as a fresh play.
        play(s);
    } else {
        s.started_ = false;
        onStop(s);
    }
}

void AudioOut::loopChanged(SoundSource& s) {
    if (s.started() && s.clip() && !s.loop()) {
        // The pass under way is the last one.
        const double length = s.clip()->length();
        if (length > 0) {
            // With a 2 s clip started at 10 and the clock at 15, two passes are complete, so the
            // end falls at 10 + 3 × 2 = 16.
            const double passes = std::floor((time_ - s.startedAt()) / length);
            s.endsAt_ = s.startedAt() + (passes + 1) * length;
        }
    }
    onLoop(s);
}

// Leaves the source's own start and end times alone, so a one-shot does not make it count as
// playing.
void AudioOut::oneShot(SoundSource& s, const AudioClip& clip, float scale) {
    record(PlayRecord::Kind::OneShot, s, &clip, scale);
    onOneShot(s, clip, scale);
}

}  // namespace qv
