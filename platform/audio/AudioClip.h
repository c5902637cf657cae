#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

/// A sound in memory: interleaved 16-bit PCM (one or two channels) with a name. Made from float
/// samples in -1..1 (the synthesiser and the decoders work in float), kept at half their size.
class AudioClip final {
public:
    AudioClip() = default;
    AudioClip(std::string clipName, int rate, int channelCount, std::vector<int16_t> interleaved)
        : name(std::move(clipName)), sampleRate(rate), channels(channelCount), samples(std::move(interleaved)) {}
    /// From float samples, clamped to -1..1 and rounded to the nearest 16-bit step.
    AudioClip(std::string clipName, int rate, int channelCount, const std::vector<float>& interleaved)
        : name(std::move(clipName)), sampleRate(rate), channels(channelCount), samples(ToPcm(interleaved)) {}

    static int16_t ToPcm(float v);
    static std::vector<int16_t> ToPcm(const std::vector<float>& v);
    /// Sample `i` (interleaved index) as a float in -1..1.
    float sample(size_t i) const { return static_cast<float>(samples[i]) * (1.f / 32767.f); }

    std::string name;
    int sampleRate = 44100;
    /// 1 (mono, played on both sides) or 2 (left, right).
    int channels = 2;
    std::vector<int16_t> samples;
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
    /// Largest absolute sample value (in -1..1 units).
    float peak() const;
    /// Root mean square over every sample.
    float rms() const;
};

}  // namespace qv
