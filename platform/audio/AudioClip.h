#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qv {

/// A sound in memory: interleaved float PCM in -1..1 (one or two channels) with a name.
class AudioClip final {
public:
    AudioClip() = default;
    AudioClip(std::string clipName, int rate, int channelCount, std::vector<float> interleaved)
        : name(std::move(clipName)), sampleRate(rate), channels(channelCount), samples(std::move(interleaved)) {}

    std::string name;
    int sampleRate = 44100;
    /// 1 (mono, played on both sides) or 2 (left, right).
    int channels = 2;
    std::vector<float> samples;
    /// The length in sample frames of a clip kept without its samples (a run where nothing is
    /// heard keeps only what times the clips); unused while `samples` holds anything.
    size_t silentFrames = 0;

    /// Sample frames (one value per channel each).
    size_t frames() const {
        if (samples.empty()) return silentFrames;
        return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
    }
    /// Length in seconds.
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0; }
    /// Largest absolute sample value.
    float peak() const;
    /// Root mean square over every sample.
    float rms() const;
};

}  // namespace qv
