#pragma once

#include <array>

namespace qv {

/// What the victory panel needs of the daily missions to show the ones a win completed: the four
/// "completed in this win" flags (A, B, C, D), which the panel clears as it shows them, and each
/// mission's current goal and the coins it pays at that goal. The missions component provides it.
class VictoryMissionSource {
public:
    virtual ~VictoryMissionSource() = default;
    virtual std::array<bool, 4>& ShowMissionCompleted() = 0;
    virtual int CurrentGoal(int mission) const = 0;
    virtual int CurrentEarning(int mission) const = 0;
};

}  // namespace qv
