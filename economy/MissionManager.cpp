#include "economy/MissionManager.h"

#include <algorithm>

#include "economy/TransactionDisplay.h"
#include "menu/GameManager_MainMenu.h"
#include "platform/core/Context.h"
#include "platform/core/DateTime.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Label.h"
#include "state/DataHolder.h"
#include "state/Texts.h"

namespace qv {

namespace {

// Bars at or below this share of their goal are not drawn (too short for the bar picture).
constexpr float kLeastBarShare = 0.05f;
constexpr float kBarX0 = -16.2f;
constexpr float kBarWidth0 = 75.47331f;

void setAlpha(AlphaGroup* g, float a) {
    if (g) g->alpha = a;
}

int completedLevels() { return static_cast<int>(DataHolder::DataHeavy().levelsAndStarsCompleted.size()); }

}  // namespace

// --- the record's fields by mission ------------------------------------------------------------------

const std::vector<int>& MissionManager::Goals(int m) const {
    switch (m) {
        case 0:
            return aGoals;
        case 1:
            return bGoals;
        case 2:
            return cGoals;
        default:
            return dGoals;
    }
}

const std::vector<int>& MissionManager::Earnings(int m) const {
    switch (m) {
        case 0:
            return aEarnings;
        case 1:
            return bEarnings;
        case 2:
            return cEarnings;
        default:
            return dEarnings;
    }
}

int MissionManager::GoalIndex(int m) const {
    const SeriaDataLight& l = DataHolder::DataLight();
    switch (m) {
        case 0:
            return l.missionAGoalIndex;
        case 1:
            return l.missionBGoalIndex;
        case 2:
            return l.missionCGoalIndex;
        default:
            return l.missionDGoalIndex;
    }
}

int& MissionManager::CountRef(int m) const {
    SeriaDataLight& l = DataHolder::DataLight();
    switch (m) {
        case 0:
            return l.missionACount;
        case 1:
            return l.missionBCount;
        case 2:
            return l.missionCCount;
        default:
            return l.missionDCount;
    }
}

bool& MissionManager::ClaimedRef(int m) const {
    SeriaDataLight& l = DataHolder::DataLight();
    switch (m) {
        case 0:
            return l.missionAClaimed;
        case 1:
            return l.missionBClaimed;
        case 2:
            return l.missionCClaimed;
        default:
            return l.missionDClaimed;
    }
}

// A goal index out of its table (a hand-edited save, a scene with shorter tables) reads as the
// table's nearest entry rather than past its end.
int MissionManager::Goal(int m) const {
    const std::vector<int>& g = Goals(m);
    if (g.empty()) return 1;
    return g[static_cast<size_t>(std::clamp(GoalIndex(m), 0, static_cast<int>(g.size()) - 1))];
}

int MissionManager::Earning(int m) const {
    const std::vector<int>& e = Earnings(m);
    if (e.empty()) return 0;
    return e[static_cast<size_t>(std::clamp(GoalIndex(m), 0, static_cast<int>(e.size()) - 1))];
}

int MissionManager::Count(int m) const { return CountRef(m); }
bool MissionManager::Claimed(int m) const { return ClaimedRef(m); }

bool MissionManager::Complete(int m) const {
    // B is won by a single fast enough win; its goal is a time.
    return m == 1 ? Count(m) >= 1 : Count(m) >= Goal(m);
}

std::string MissionManager::Line(int m) const {
    const std::string goal = std::to_string(Goal(m));
    switch (m) {
        case 0:
            return Text(TextId::MissionWinBefore) + " " + goal + Text(TextId::MissionWinAfter);
        case 1:
            return Text(TextId::MissionTimeBefore) + goal + Text(TextId::MissionTimeAfter);
        case 2:
            return Text(TextId::MissionStarsBefore) + goal + Text(TextId::MissionStarsAfter);
        default:
            return Text(TextId::MissionShare);
    }
}

std::string MissionManager::Percent(int m) const {
    if (Complete(m)) return "100%";
    if (m == 1) return "0%";
    const float f = static_cast<float>(Count(m)) / static_cast<float>(Goal(m)) * 100.f;
    return std::to_string(roundHalfEven(f)) + "%";
}

bool MissionManager::Badge() const {
    if (unseenPayments) return true;
    for (int m = 0; m < kMissions; ++m)
        if (Claimable(m)) return true;
    return false;
}

// --- the daily draw --------------------------------------------------------------------------------

void MissionManager::SetMissions() {
    SeriaDataLight& l = DataHolder::DataLight();
    const DateTime today = DataHolder::now().date();
    // A stamp that cannot be read counts as another day: the draw writes a good one.
    const std::optional<DateTime> stamp = DateTime::parse(l.missionsTimeStamp);
    if (stamp && stamp->date() == today) return;
    l.missionsTimeStamp = today.format();
    if (completedLevels() < kEasyGoalsBelowLevels) {
        l.missionAGoalIndex = 0;
        l.missionBGoalIndex = 0;
        l.missionCGoalIndex = 0;
    } else {
        Random fallback;
        Random& random = scene().hasContext() && scene().context().random ? *scene().context().random : fallback;
        l.missionAGoalIndex = random.range(0, static_cast<int>(aGoals.size()));
        l.missionBGoalIndex = random.range(0, static_cast<int>(bGoals.size()));
        l.missionCGoalIndex = random.range(0, static_cast<int>(cGoals.size()));
    }
    for (int m = 0; m < kMissions; ++m) {
        CountRef(m) = 0;
        ClaimedRef(m) = false;
    }
}

// --- counting and the rows ---------------------------------------------------------------------------

void MissionManager::UpdateMissionVisuals(bool victory, bool loss, int seconds, bool shared, int stars) {
    (void)loss;  // a lost level counts for nothing; it only redraws
    if (victory) {
        int& a = CountRef(0);
        a = std::clamp(a + 1, 0, Goal(0));
        if (Goal(1) >= seconds) CountRef(1) += 1;
        if (stars == 3) {
            int& c = CountRef(2);
            c = std::clamp(c + 1, 0, Goal(2));
        }
    }
    if (shared) CountRef(3) += 1;
    for (int k = 0; k < kMissions; ++k) DrawRow(k);
}

MissionManager::BarGeometry MissionManager::BarAt(float f) const {
    return {f * posDiff + kBarX0, f * widthDiff + kBarWidth0};
}

void MissionManager::SetBar(Object* bar, BarGeometry g) const {
    if (!bar) return;
    // Bar units onto our row: the bar grows to the right from its fixed left edge, as the row
    // art's bar does (its x moves by half the width gained, posDiff against widthDiff / 2).
    const float width = g.width * barScale;
    const float fromStart = (g.x - kBarX0) * (widthDiff / 2.f) / posDiff;
    bar->localPosition.x = barTrackLeft + (kBarWidth0 / 2.f + fromStart) * barScale;
    bar->size.x = width;
}

void MissionManager::SetTexts(int k) {
    const size_t i = static_cast<size_t>(k);
    if (subj[i]) subj[i]->text = Line(k);
    if (percentText[i]) percentText[i]->text = Percent(k);
    if (coins[i]) coins[i]->text = "+" + std::to_string(Earning(k));
}

void MissionManager::CompletedLook(int k) {
    const size_t i = static_cast<size_t>(k);
    SetBar(highlightRect[i], kCompleteBar);
    setAlpha(redCG[i], 0);
    setAlpha(highlightCG[i], 1);
    setAlpha(greenCG[i], 1);
}

void MissionManager::DrawRow(int k) {
    const size_t i = static_cast<size_t>(k);
    if (!Complete(k)) {
        SetTexts(k);
        setAlpha(hide[i], 0);
        setAlpha(greenCG[i], 0);
        if (k == 1) {
            // B is all or nothing: no bar before its win.
            setAlpha(redCG[i], 0);
            setAlpha(highlightCG[i], 0);
            return;
        }
        const float f = static_cast<float>(Count(k)) / static_cast<float>(Goal(k));
        if (f > kLeastBarShare) {
            SetBar(redRect[i], BarAt(f));
            SetBar(highlightRect[i], BarAt(f));
            setAlpha(redCG[i], 1);
            setAlpha(highlightCG[i], 1);
        } else {
            setAlpha(redCG[i], 0);
            setAlpha(highlightCG[i], 0);
        }
        return;
    }
    const bool claimedBefore = Claimed(k);
    if (AUTO_CLAIM_ENABLED) {
        if (!claimedBefore) {
            Claim(k);
            ShowMissionCompleted[i] = true;
        } else {
            ShowMissionCompleted[i] = false;
        }
    }
    CompletedLook(k);
    // Under manual claiming a complete row keeps its texts until it is claimed.
    if (AUTO_CLAIM_ENABLED || claimedBefore) SetTexts(k);
    setAlpha(hide[i], 1);
}

void MissionManager::Claim(int index) {
    if (index < 0 || index >= kMissions) return;
    const size_t i = static_cast<size_t>(index);
    if (!AUTO_CLAIM_ENABLED) {
        CompletedLook(index);
        if (hide[i]) {
            hide[i]->object().setAsLastSibling();
            hide[i]->alpha = 1;
        }
    }
    ClaimedRef(index) = true;
    DataHolder::DataLight().coins += Earning(index);
    unseenPayments = true;
    // The reward and its claim reach the file together, whoever called.
    DataHolder::SaveLightData(false);
    // The coin counters follow the new balance by themselves; the shops' looks follow it here.
    if (gMMS && gMMS->tDS) gMMS->tDS->UpdateEffects();
}

void MissionManager::checkWiring(Wiring& w) const {
    w.need(gMMS, "gMMS");
    w.need(subj, "subj");
    w.need(percentText, "percentText");
    w.need(coins, "coins");
    w.need(redRect, "redRect");
    w.need(highlightRect, "highlightRect");
    w.need(redCG, "redCG");
    w.need(greenCG, "greenCG");
    w.need(highlightCG, "highlightCG");
    w.need(hide, "hide");
}

}  // namespace qv
