#pragma once

#include <algorithm>
#include <climits>

namespace qv {

/// The ranges every saved value is held to. A file can say anything (an edited save, a damaged
/// disk, an older version): whatever is read from one is brought into these bounds before the
/// game uses it as an index or a count, and coin sums saturate instead of wrapping.
struct SaveRanges final {
    SaveRanges() = delete;

    static constexpr int kLevels = 1000;  // levels 0..999; the star list is at most this long
    static constexpr int kMaxStars = 3;
    static constexpr int kMaxLives = 20;
    static constexpr int kMaxCharges = 99999;
    static constexpr int kMaxCoins = 999999999;
    static constexpr int kMaxMissionCount = 1000000;
    static constexpr int kMaxGoalIndex = 99;
    static constexpr int kMaxPromoCount = 1000000;

    static constexpr int clampInt(int v, int lo, int hi) { return std::clamp(v, lo, hi); }
    static constexpr int level(int v) { return clampInt(v, 0, kLevels - 1); }
    static constexpr int stars(int v) { return clampInt(v, 0, kMaxStars); }
    static constexpr int lives(int v) { return clampInt(v, 0, kMaxLives); }
    static constexpr int charges(int v) { return clampInt(v, 0, kMaxCharges); }
    static constexpr int coins(int v) { return clampInt(v, 0, kMaxCoins); }

    /// a + b without overflow, held to 0..kMaxCoins.
    static constexpr int addCoins(int balance, long long amount) {
        const long long sum = static_cast<long long>(balance) + amount;
        return static_cast<int>(std::clamp<long long>(sum, 0, kMaxCoins));
    }
    /// a * k without overflow, held to 0..kMaxCoins (reward multiples of a win's coins).
    static constexpr int multiplyCoins(int amount, int factor) {
        const long long product = static_cast<long long>(amount) * factor;
        return static_cast<int>(std::clamp<long long>(product, 0, kMaxCoins));
    }
};

}  // namespace qv
