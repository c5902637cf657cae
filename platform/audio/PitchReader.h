#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace qv {

/// Reads an interleaved clip at a variable speed, which moves its pitch with it (the mixer has
/// no pitch of its own): each output frame advances the read position by the pitch and is
/// interpolated linearly between the two frames around it. A looping clip wraps round; past the
/// end of one that does not loop, and at pitch 0, the output is silence. Works on float or 16-bit samples.
class PitchReader final {
public:
    /// Back to the start of the clip.
    void restart(double position = 0) { position_ = position; }
    double position() const { return position_; }

    /// Writes `outFrames` frames read from `data` (`frames` frames of `channels` samples) at
    /// `pitch` into `out`. No allocation; safe on the audio thread.
    template <class T>
    void render(const T* data, size_t frames, int channels, bool loop, float pitch, T* out, size_t outFrames) {
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, int16_t>);
        const size_t ch = channels > 0 ? static_cast<size_t>(channels) : 1;
        const double length = static_cast<double>(frames);
        const double step = pitch > 0 ? static_cast<double>(pitch) : 0.0;
        for (size_t i = 0; i < outFrames; ++i) {
            if (frames == 0 || step == 0 || (!loop && position_ >= length - 1)) {
                for (size_t c = 0; c < ch; ++c) out[i * ch + c] = T{};
                continue;
            }
            if (loop && position_ >= length) position_ = std::fmod(position_, length);
            const size_t a = static_cast<size_t>(position_);
            const size_t b = a + 1 < frames ? a + 1 : (loop ? 0 : a);
            const float t = static_cast<float>(position_ - static_cast<double>(a));
            for (size_t c = 0; c < ch; ++c) {
                const float va = static_cast<float>(data[a * ch + c]);
                const float vb = static_cast<float>(data[b * ch + c]);
                const float v = va + (vb - va) * t;
                if constexpr (std::is_same_v<T, int16_t>)
                    out[i * ch + c] = static_cast<int16_t>(std::lround(v));
                else
                    out[i * ch + c] = v;
            }
            position_ += step;
        }
    }

private:
    double position_ = 0;
};

}  // namespace qv
