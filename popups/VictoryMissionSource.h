#pragma once

#include <array>

namespace qv {

/// What the victory panel needs of the daily missions: the four "completed by this win" flags
/// (A, B, C, D), which the panel clears as it shows them, each mission's current goal and the
/// coins it pays at that goal, and the share count of mission D. The missions component
/// provides it.
class VictoryMissionSource {
public:
    virtual ~VictoryMissionSource() = default;
    virtual std::array<bool, 4>& CompletedThisWin() = 0;
    virtual int CurrentGoal(int mission) const = 0;
    virtual int CurrentEarning(int mission) const = 0;
    /// Completed missions are paid at once (and a share without reward then still counts).
    virtual bool AutoClaim() const = 0;
    /// One share of a result towards mission D; the rows are redrawn.
    virtual void CountShare() = 0;
};

}  // namespace qv
