// The play-field controller, part three: the end of a level — the win with its stars, coins
// and saves, and the loss.

#include <algorithm>
#include <cmath>

#include "economy/MissionManager.h"
#include "economy/TransactionDisplay.h"
#include "menu/GameManager_MainMenu.h"
#include "platform/core/DateTime.h"
#include "platform/core/Object.h"
#include "play/BubbleManager.h"
#include "play/TutorialManager.h"
#include "popups/PopupControls.h"
#include "popups/VictoryPanel.h"
#include "services/AdManager.h"
#include "services/GameServicesInit.h"
#include "services/GameSounds.h"
#include "state/DataHolder.h"
#include "state/SaveRanges.h"

namespace qv {

int BubbleManager::starsFor(int seconds) {
    if (seconds <= 20) return 3;
    if (seconds <= 40) return 2;
    if (seconds <= 90) return 1;
    return 0;
}

int BubbleManager::coinsFor(int seconds, bool firstWin) {
    // Full pay up to 10 s, falling linearly to the base pay at maxTimeToEarnGold; in single
    // precision, halves to the even neighbour (a repeat at 50 s: 4.5 -> 4).
    const float t = clamp01(1.f - static_cast<float>(seconds - 10) / static_cast<float>(maxTimeToEarnGold - 10));
    const float coins = firstWin ? 5.f + 10.f * t : 2.f + 5.f * t;
    return roundHalfEven(coins);
}

void BubbleManager::Victory() {
    isPlaying = false;
    DataHolder::forceAdCounter += 1;
    victoryUpdate = true;
    popups()->TriggerVictory();
    CloseGamePage();

    const int level = DataHolder::levelSelected;
    const int seconds = static_cast<int>(std::floor(timer));
    auto& completed = DataHolder::DataHeavy().levelsAndStarsCompleted;
    const bool first = level == static_cast<int>(completed.size());
    const int stars = starsFor(seconds);
    const int coins = coinsFor(seconds, first);
    lastResult = {level, stars, coins, seconds, timer, first};

    vPS->Reset();
    if (MissionManager* missions = gMMS ? gMMS->mmS : nullptr)
        missions->UpdateMissionVisuals(true, false, seconds, false, stars);
    vPS->ActivatePanel(stars, seconds, coins);
    ShowResult();
    GameSounds::PlaySoundOneShotVol(Sound::Fanfare, 0.3f);

    if (first) {
        GameServicesInit::CustomEvent("Lvl_Ended",
                                      {{"level", level}, {"language", DataHolder::DataLight().languageIndex}});
        completed.push_back(1);
        DataHolder::DataLight().coins = SaveRanges::addCoins(DataHolder::DataLight().coins, coins);
    }
    if (level >= 0 && level < static_cast<int>(completed.size()) && completed[static_cast<size_t>(level)] < stars)
        completed[static_cast<size_t>(level)] = stars;
    DataHolder::DataLight().restoreLevel = std::min(level + 1, 999);
    DataHolder::SaveProgress();
    tDS->UpdateEffects();
    if (DataHolder::adMS) DataHolder::adMS->HideBanner();
    fadeOutIcon = true;
    // After the first win the hint hand points the way on from the victory panel.
    if (completed.size() == 1 && tMS) tMS->PreTutorial(1);
}

void BubbleManager::ShowResult() { resultPanel->setActive(true); }

void BubbleManager::Loss() {
    if (!isPlaying) return;
    isPlaying = false;
    // A win still waiting for its 0.5 s (the last word spelled just before the quit) must not
    // land on the map afterwards: the level was lost.
    cancelInvoke("Victory");
    popups()->TrigClose();
    CloseGamePage();
    LeaveTutorial();
    if (MissionManager* missions = gMMS ? gMMS->mmS : nullptr)
        missions->UpdateMissionVisuals(false, false, 0, false, 0);
    DataHolder::SaveLightData(false);
    if (DataHolder::adMS) DataHolder::adMS->HideBanner();
    MainMenu();
}

}  // namespace qv
