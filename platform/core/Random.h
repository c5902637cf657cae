#pragma once

#include <cstdint>
#include <random>

namespace qv {

/// The game's one random source; seedable so the same seed and input give the same run.
///
/// The engine is the standard's mt19937_64, whose output the standard fixes to the bit. The
/// distributions on top of it are the game's own: the standard library's are left to each
/// implementation (libstdc++ and libc++ draw different numbers from the same engine), so with
/// them a seed and a script would replay a different game on another build.
class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void seed(uint64_t s) { engine_.seed(s); }

    /// Uniform integer in [0, n); 0 when n is 0 (without a draw). Lemire's multiply-and-reject:
    /// the high half of the 128-bit product x·n is the result, and a draw whose low half falls
    /// below 2^64 mod n is drawn again, so every result has exactly the same number of x.
    uint64_t below(uint64_t n) {
        if (n == 0) return 0;
        uint64_t low = 0;
        uint64_t high = mul(engine_(), n, low);
        if (low < n) {
            const uint64_t threshold = (0 - n) % n;  // 2^64 mod n
            while (low < threshold) high = mul(engine_(), n, low);
        }
        return high;
    }
    /// Uniform integer in [lo, hi); lo when the range is empty (without a draw).
    int range(int lo, int hiExclusive) {
        if (hiExclusive <= lo) return lo;
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hiExclusive) - lo);
        return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(below(span)));
    }
    /// Uniform float in [lo, hi], both ends included; lo when hi <= lo (without a draw).
    float range(float lo, float hi) {
        if (hi <= lo) return lo;
        // One of the 2^24 + 1 points k / 2^24 of [0, 1]: exact in a float, both ends reachable.
        const uint64_t k = below((uint64_t{1} << 24) + 1);
        return lo + (hi - lo) * (static_cast<float>(k) / static_cast<float>(1u << 24));
    }

private:
    /// The 128-bit product a·b: returns the high 64 bits and puts the low 64 bits in low.
    static uint64_t mul(uint64_t a, uint64_t b, uint64_t& low) {
        __extension__ typedef unsigned __int128 U128;
        const U128 p = static_cast<U128>(a) * b;
        low = static_cast<uint64_t>(p);
        return static_cast<uint64_t>(p >> 64);
    }

    std::mt19937_64 engine_;
};

}  // namespace qv
