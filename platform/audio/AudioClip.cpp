/*
 * Converts float samples to 16-bit PCM and measures a clip's peak and average level, with 32767
 * standing for 1.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace qv {

// Clamping first keeps the result within int16_t: 1.5 gives 32767 and -1 gives -32767.
int16_t AudioClip::ToPcm(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f)); }

std::vector<int16_t> AudioClip::ToPcm(const std::vector<float>& v) {
    std::vector<int16_t> out(v.size());
    for (size_t i = 0; i < v.size(); ++i) out[i] = ToPcm(v[i]);
    return out;
}

float AudioClip::peak() const {
    int p = 0;
    for (int16_t s : samples) p = std::max(p, std::abs(static_cast<int>(s)));
    return static_cast<float>(p) / 32767.f;
}

float AudioClip::rms() const {
    // Avoids dividing by zero for a clip without samples.
    if (samples.empty()) return 0;
    double sum = 0;
    for (int16_t s : samples) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())) / 32767.0);
}

}  // namespace qv
