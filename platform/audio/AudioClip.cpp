/*
 * Measures how loud a clip is from its raw samples; a clip without samples gives 0.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace qv {

float AudioClip::peak() const {
    float p = 0;
    for (float s : samples) p = std::max(p, std::fabs(s));
    return p;
}

float AudioClip::rms() const {
    if (samples.empty()) return 0;
    double sum = 0;
    // Summed in double to limit rounding error over long clips.
    for (float s : samples) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

}  // namespace qv
