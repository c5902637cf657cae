#pragma once

#include <cstdint>
#include <random>

namespace qv {

/// The game's one random source; seedable so the same seed and input give the same run.
class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void seed(uint64_t s) { engine_.seed(s); }
    /// Uniform integer in [lo, hi); lo when the range is empty.
    int range(int lo, int hiExclusive) {
        if (hiExclusive <= lo) return lo;
        return std::uniform_int_distribution<int>(lo, hiExclusive - 1)(engine_);
    }
    /// Uniform float in [lo, hi], both ends included.
    float range(float lo, float hi) {
        if (hi <= lo) return lo;
        // 24 random bits over [0, 2^24] make both ends reachable.
        const uint32_t k = std::uniform_int_distribution<uint32_t>(0, 1u << 24)(engine_);
        return lo + (hi - lo) * (static_cast<float>(k) / static_cast<float>(1u << 24));
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace qv
