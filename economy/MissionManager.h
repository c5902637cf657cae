#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "popups/VictoryMissionSource.h"

namespace qv {

class Wiring;

class AlphaGroup;
class GameManager_MainMenu;
class Label;
class Object;

/// The four daily missions: A wins, B a win within a time, C three-star wins, D shares. On the
/// first start of a day new goals are drawn for A, B and C and all progress and claims cleared;
/// wins and shares count, a completed mission is paid at once (automatic claiming) and the
/// victory panel shows each mission a win completed. Also draws the missions popup's rows: the
/// goal in words, the percentage, the reward and the progress bar.
///
/// The progress bars are laid out in the bar units of the row art (`posDiff`, `widthDiff` and
/// the constants of BarGeometry); `barTrackLeft` and `barScale` map them onto our row.
class MissionManager final : public Component, public VictoryMissionSource {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    static constexpr int kMissions = 4;
    /// Goals are always the easiest ones while fewer levels than this are won.
    static constexpr int kEasyGoalsBelowLevels = 5;

    // --- fields, as the scene wires them ------------------------------------------------------
    GameManager_MainMenu* gMMS = nullptr;
    /// Progress bar: horizontal position and width per unit of progress, in bar units.
    const float posDiff = 69.18f;
    const float widthDiff = 233.9673f;
    std::vector<int> aGoals{5, 10, 15, 20, 25};
    std::vector<int> aEarnings{5, 10, 15, 20, 25};
    /// Seconds.
    std::vector<int> bGoals{20, 15, 10};
    std::vector<int> bEarnings{10, 20, 30};
    std::vector<int> cGoals{4, 8, 12};
    std::vector<int> cEarnings{15, 30, 45};
    std::vector<int> dGoals{1};
    std::vector<int> dEarnings{20};
    /// Per row A..D: the mission line, the percentage, the reward ("+20").
    std::array<Label*, kMissions> subj{};
    std::array<Label*, kMissions> percentText{};
    std::array<Label*, kMissions> coins{};
    /// Progress and highlight bars (their anchored x and width are set), and the groups that
    /// show the bars, the completed look and the cover over a completed row.
    std::array<Object*, kMissions> redRect{};
    std::array<Object*, kMissions> highlightRect{};
    std::array<AlphaGroup*, kMissions> redCG{};
    std::array<AlphaGroup*, kMissions> greenCG{};
    std::array<AlphaGroup*, kMissions> highlightCG{};
    std::array<AlphaGroup*, kMissions> hide{};
    bool AUTO_CLAIM_ENABLED = true;
    /// Missions claimed automatically and not yet shown on the victory panel (memory only).
    std::array<bool, kMissions> ShowMissionCompleted{};
    /// A mission was paid since the player last opened the missions popup (memory only).
    bool unseenPayments = false;
    /// Where a bar of bar-unit geometry (x, width) lands on our row: its left edge stays at
    /// barTrackLeft and every bar unit is barScale of ours.
    float barTrackLeft = -300;
    float barScale = 1;

    /// A bar's geometry in bar units.
    struct BarGeometry {
        float x = 0;
        float width = 0;
    };
    /// The bar at progress f (0..1): x = f × posDiff − 16.2, width = f × widthDiff + 75.47331.
    BarGeometry BarAt(float f) const;
    /// The completed look's highlight bar (the geometry of f = 1).
    static constexpr BarGeometry kCompleteBar{52.98f, 309.4406f};

    // --- operations -----------------------------------------------------------------------------
    /// The daily draw: new goals and cleared progress when the stored day is not today.
    void SetMissions();
    /// Counts an event (a win with its whole seconds and stars, a share) and redraws the rows,
    /// claiming completed missions under automatic claiming. `loss` counts for nothing.
    void UpdateMissionVisuals(bool victory, bool loss, int seconds, bool shared, int stars);
    /// Pays mission `index` (0 = A .. 3 = D); the caller checks completion and earlier claims.
    void Claim(int index);

    // --- what the rest of the game reads ----------------------------------------------------------
    int Goal(int mission) const;
    int Earning(int mission) const;
    int Count(int mission) const;
    bool Claimed(int mission) const;
    bool Complete(int mission) const;
    /// A completed mission waits to be claimed (manual claiming only).
    bool Claimable(int mission) const { return Complete(mission) && !Claimed(mission); }
    /// The map's missions button wears a badge: a mission waits to be claimed or was just paid.
    bool Badge() const;
    /// The row's line: text 8 + " " + goal + text 9 for A, and so on.
    std::string Line(int mission) const;
    /// The row's percentage as shown ("40%").
    std::string Percent(int mission) const;

    // --- the victory panel's view --------------------------------------------------------------
    std::array<bool, 4>& CompletedThisWin() override { return ShowMissionCompleted; }
    int CurrentGoal(int mission) const override { return Goal(mission); }
    int CurrentEarning(int mission) const override { return Earning(mission); }
    bool AutoClaim() const override { return AUTO_CLAIM_ENABLED; }
    void CountShare() override { UpdateMissionVisuals(false, false, 0, true, 0); }

private:
    void DrawRow(int k);
    void CompletedLook(int k);
    void SetBar(Object* bar, BarGeometry g) const;
    void SetTexts(int k);
    const std::vector<int>& Goals(int mission) const;
    const std::vector<int>& Earnings(int mission) const;
    int GoalIndex(int mission) const;
    int& CountRef(int mission) const;
    bool& ClaimedRef(int mission) const;
};

}  // namespace qv
