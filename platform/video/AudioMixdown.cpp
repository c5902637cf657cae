/*
 * Follows the output's play log as a list of voices and renders them into interleaved stereo
 * samples. collect starts and ends voices at the recording time it is given; mixUntil adds up what
 * they sound like to a later time, then drops those that ran out. Samples are only appended, from
 * mixed_ onwards, so plays have to be collected before their stretch of time is mixed, or their
 * beginning is lost.
 */
#include "platform/video/AudioMixdown.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioOut.h"

namespace qv {

void AudioMixdown::collect(const AudioOut& out, double now) {
    const auto& log = out.log();
    // A clip the output freed (a video's sound once the video closed) is heard no more.
    std::erase_if(voices_, [&](const Voice& v) { return !out.clips().contains(v.clip); });
    // The log is in play order and stamped with the output's frame count: what is new is every
    // entry of a later frame, plus the tail of the frame seen last time.
    size_t first = log.size();
    size_t inLastFrame = 0;
    while (first > 0) {
        const PlayRecord& r = log[first - 1];
        if (started_ && r.frame < lastFrame_) break;
        if (started_ && r.frame == lastFrame_) ++inLastFrame;
        --first;
    }
    // With two entries of frame 7 seen last time and now three of frame 7 and one of frame 8, the
    // walk back stops at the first of frame 7 and this skips two, leaving the third and the one of
    // frame 8.
    if (started_) first += std::min(inLastFrame, seenAtLastFrame_);
    for (size_t i = first; i < log.size(); ++i) {
        const PlayRecord& r = log[i];
        if (r.kind == PlayRecord::Kind::Stop || r.kind == PlayRecord::Kind::Play) {
            // One-shots of the same source play on; only its own clip is replaced or stopped.
            std::erase_if(voices_, [&](const Voice& v) { return v.own && v.source == r.source; });
            if (r.kind == PlayRecord::Kind::Stop) continue;
        }
        const AudioClip* clip = out.clips().find(r.clip);
        if (!clip || clip->frames() == 0) continue;
        voices_.push_back({clip, r.source, now, r.volumeScale, r.kind == PlayRecord::Kind::Play && r.loop,
                           r.kind == PlayRecord::Kind::Play});
    }
    started_ = true;
    lastFrame_ = out.frame();
    seenAtLastFrame_ = static_cast<size_t>(
        std::count_if(log.begin(), log.end(), [&](const PlayRecord& r) { return r.frame == lastFrame_; }));
}

void AudioMixdown::mixUntil(const AudioOut& out, double until, std::vector<float>& samples) {
    const long long end = static_cast<long long>(std::floor(until * rate_ + 1e-9));
    if (end <= mixed_) return;
    const size_t base = samples.size();
    samples.resize(base + static_cast<size_t>(end - mixed_) * 2, 0.f);
    for (const Voice& v : voices_) {
        const SoundSource* src = out.findSource(v.source);
        // The volume is read once per call and holds for the whole stretch; a source that is not
        // found counts as full volume.
        const float gain = (src ? src->effectiveVolume() : 1.f) * v.scale;
        if (gain <= 0) continue;
        const AudioClip& c = *v.clip;
        const long long len = static_cast<long long>(c.frames());
        for (long long n = mixed_; n < end; ++n) {
            // Takes the clip's sample at or before this moment, without blending. At a rate of
            // 44100, frame 44100 of a 22050 Hz clip started at 0.5 s reads position 11025.
            long long pos =
                static_cast<long long>(std::floor((static_cast<double>(n) / rate_ - v.start) * c.sampleRate + 1e-9));
            if (pos < 0) continue;
            if (pos >= len) {
                if (!v.loop) break;
                pos %= len;
            }
            const size_t at = static_cast<size_t>(pos) * static_cast<size_t>(c.channels);
            const float l = c.sample(at);
            const float r = c.channels > 1 ? c.sample(at + 1) : l;
            float* o = &samples[base + static_cast<size_t>(n - mixed_) * 2];
            o[0] += l * gain;
            o[1] += r * gain;
        }
    }
    // Clamped only once every voice is added: two at 0.8 sum to 1.6 and end as 1.
    for (size_t i = base; i < samples.size(); ++i) samples[i] = std::clamp(samples[i], -1.f, 1.f);
    mixed_ = end;
    // Clips that ran out are done.
    const double now = static_cast<double>(mixed_) / rate_;
    std::erase_if(voices_, [&](const Voice& v) { return !v.loop && now - v.start >= v.clip->length(); });
}

}  // namespace qv
