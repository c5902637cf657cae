#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qv {

class AudioOut;
class AudioClip;

/// Rebuilds what an audio output plays as stereo samples, from its play log: every clip start
/// and one-shot is placed at the moment it was seen and mixed at its source's current volume, the
/// way the device would hear it. Works the same headless (silent output) and in the window.
class AudioMixdown {
public:
    explicit AudioMixdown(int sampleRate = 44100) : rate_(sampleRate) {}

    int sampleRate() const { return rate_; }

    /// Takes the plays logged since the last call as starting at `now` (seconds of the recording).
    void collect(const AudioOut& out, double now);
    /// Appends interleaved stereo samples from where the last call ended up to `until` seconds.
    void mixUntil(const AudioOut& out, double until, std::vector<float>& samples);

    /// Clips sounding at the moment (for tests).
    std::size_t voices() const { return voices_.size(); }

private:
    struct Voice {
        const AudioClip* clip = nullptr;
        std::string source;
        double start = 0;
        float scale = 1;
        bool loop = false;
        /// The source's own clip (a stop ends it), not a one-shot.
        bool own = false;
    };

    int rate_;
    std::vector<Voice> voices_;
    unsigned long long lastFrame_ = 0;
    std::size_t seenAtLastFrame_ = 0;
    bool started_ = false;
    /// Sample frames mixed so far.
    long long mixed_ = 0;
};

}  // namespace qv
