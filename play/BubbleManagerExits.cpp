// The play-field controller, part four: the ways out of a level — pause, quit, and from the
// victory panel the next level, a replay or the map — with the input lock, the interstitial
// gate, the no-lives steps, the rating rule and the end of the levels.

#include <functional>

#include "economy/LifeManager.h"
#include "menu/GameManager_MainMenu.h"
#include "menu/LanguageManager.h"
#include "menu/LevelBgHandler.h"
#include "platform/anim/Animator.h"
#include "platform/core/Object.h"
#include "play/BubbleManager.h"
#include "play/TutorialManager.h"
#include "popups/LevelPreview.h"
#include "popups/PopupControls.h"
#include "popups/VictoryPanel.h"
#include "services/AdManager.h"
#include "services/AudioManagerPersistant.h"
#include "services/GameSounds.h"
#include "state/DataHolder.h"
#include "state/PlayerSettings.h"
#include "state/Texts.h"

namespace qv {

namespace {

void musicToMap() {
    if (DataHolder::aMPS) DataHolder::aMPS->MusicFadeOutIn(0, true, false, 0.5f);
}

}  // namespace

PopupControls* BubbleManager::popups() const { return gMMS->pCS; }

void BubbleManager::PauseGame() {
    if (!isPlaying) return;
    DataHolder::gamePaused = true;
    popups()->TriggerPause();
}

void BubbleManager::QuitGame() {
    // Giving up a level that has started costs a life; its refill counts from the stamp the
    // level start set (now, when the lives were full). A win costs nothing.
    const bool started = isPlaying;
    if (started && DataHolder::DataLight().lives > 0) --DataHolder::DataLight().lives;
    DataHolder::gamePaused = false;
    // The map that comes back shows what the quit cost instead of asking for a rating.
    quitting_ = started;
    Loss();
    quitting_ = false;
    if (!started) return;
    if (gMMS && gMMS->lMS) gMMS->lMS->UpdateLives();
    // The life lost and the countdown to the next one.
    popups()->TriggerLoss();
}

void BubbleManager::LeaveTutorial() {
    // A level left mid-tutorial leaves no tutorial behind: the back key works again on the map,
    // and the first-level tutorial starts from its first step at the next level start.
    DataHolder::tutorial_action = false;
    DataHolder::tutorial_ability_action = false;
    cancelInvoke("ShowTutorial");
    tMS->ResetTutorial();
}

bool BubbleManager::InterstitialGate(void (BubbleManager::*action)()) {
    const int c = wonLevels();
    if (DataHolder::forceAdCounter < DataHolder::forceAdLimit || c < 7 || c % 2 == 0) return false;
    DataHolder::force_ignore_actions = false;
    // The forced video comes first; once it is over (or none was ready) the advertising
    // component runs the interrupted exit again, with the counter below the limit so it passes.
    if (AdManager* ads = DataHolder::adMS) {
        ads->forcedAdDelegate = [this, action] { (this->*action)(); };
        ads->ShowForcedAd();
        return true;
    }
    DataHolder::forceAdCounter = DataHolder::forceAdLimit - 1;
    (this->*action)();
    return true;
}

void BubbleManager::NoLivesSteps() {
    musicToMap();
    popups()->TriggerGetLives();
    gMMS->RefreshPage();
    gMMS->menuAnim->setTrigger("Entry");
    gMMS->CustomStart();
}

void BubbleManager::ClosingSteps() {
    victoryUpdate = false;
    resultPanel->setActive(false);  // the win's rays go with the panel
    vPS->ShowAllTimeAndMoneyNOW();
    // With exactly one level won, the hint hand goes with the victory panel.
    if (wonLevels() == 1 && tMS) tMS->PreTutorialCompleted();
}

void BubbleManager::NextLevel() {
    if (DataHolder::force_ignore_actions) return;
    DataHolder::force_ignore_actions = true;
    const int c = wonLevels();
    SeriaDataLight& light = DataHolder::DataLight();

    // From the rating level on, going on offers the rating on the map first (once in the save's life).
    if (c > DataHolder::RATING_LEVEL - 1 && !light.hasRatedGame && light.lives > 0) {
        DataHolder::force_ignore_actions = false;
        MainMenu();
        return;
    }
    if (InterstitialGate(&BubbleManager::NextLevel)) return;

    if (light.lives <= 0) {
        NoLivesSteps();
    } else if (DataHolder::levelSelected + 1 < DataHolder::TOTAL_LEVELS) {
        DataHolder::levelSelected += 1;
        if (!PreviewNextLevel()) StartNextLevel();
    } else {
        EndOfLevels();
    }
    ClosingSteps();
}

void BubbleManager::StartNextLevel() {
    CustomStart();
    if (!isInvoking("DelayedStart")) {
        LevelUnavailable();
    } else {
        popups()->TrigClose();
        if (gMMS && gMMS->lBHS) gMMS->lBHS->ChangeIndex(-1);
    }
}

bool BubbleManager::PreviewNextLevel() {
    LevelPreview* preview = gMMS ? gMMS->preview : nullptr;
    if (!preview || !PlayerSettings::current().levelPreview) return false;
    // Going on starts the level as the next button does; closing the preview goes to the map.
    const bool shown = preview->Show(
        DataHolder::levelSelected,
        [this] {
            DataHolder::force_ignore_actions = true;
            StartNextLevel();
        },
        [this] { MainMenu(); });
    // The preview waits for the player: the back key and its buttons work meanwhile.
    if (shown) DataHolder::force_ignore_actions = false;
    return shown;
}

void BubbleManager::EndOfLevels() {
    if (PopupControls* pc = popups()) {
        const bool greek = gMMS && gMMS->langMS && gMMS->langMS->language == LanguageManager::Language::GR;
        if (greek) {
            pc->TriggerGeneric(Text(TextId::Congratulations), Text(TextId::EndOfLevelsBodyGreek), Sound::Click, true,
                               false, true, Text(TextId::MoreGames));
            pc->genericButtonDelegate = [pc] { pc->ActionGoToBramblerooGamesStore(); };
        } else {
            pc->TriggerGeneric(Text(TextId::EndOfLevelsHeaderEnglish), Text(TextId::AllLevelsDone), Sound::Click, false,
                               true, true, "");
        }
    }
    gMMS->RefreshPage();
    gMMS->menuAnim->setTrigger("Entry");
    gMMS->CustomStart();
    musicToMap();
    GameSounds::PlaySoundOneShotVol(Sound::Click, 1);
}

void BubbleManager::LevelUnavailable() {
    // The level did not start (its words cannot be read): the map comes back with a word why,
    // instead of an empty play screen nobody can leave.
    if (PopupControls* pc = popups())
        pc->TriggerGeneric(Text(TextId::LevelUnavailable), Text(TextId::LevelUnavailableBody), Sound::Click, false,
                           true, true, "");
    gMMS->RefreshPage();
    gMMS->menuAnim->setTrigger("Entry");
    gMMS->lBHS->ChangeIndex(-1);
    gMMS->CustomStart();
    gMMS->inMM = true;
    musicToMap();
}

void BubbleManager::ReplayLevel() {
    if (DataHolder::force_ignore_actions) return;
    DataHolder::force_ignore_actions = true;
    if (InterstitialGate(&BubbleManager::ReplayLevel)) return;
    if (DataHolder::DataLight().lives <= 0) {
        NoLivesSteps();
    } else {
        CustomStart();
        if (!isInvoking("DelayedStart"))
            LevelUnavailable();
        else if (PopupControls* pc = popups())
            pc->TrigClose();
    }
    ClosingSteps();
}

void BubbleManager::MainMenu() {
    if (DataHolder::force_ignore_actions) return;
    DataHolder::force_ignore_actions = true;
    musicToMap();
    PopupControls* pc = popups();
    pc->TrigClose();
    gMMS->RefreshPage();
    gMMS->menuAnim->setTrigger("Entry");
    gMMS->lBHS->ChangeIndex(-1);
    gMMS->CustomStart();
    // With exactly one level won and the victory panel up, the hint hand goes with the panel.
    if (wonLevels() == 1 && victoryUpdate) tMS->PreTutorialCompleted();
    victoryUpdate = false;
    resultPanel->setActive(false);
    vPS->ShowAllTimeAndMoneyNOW();
    gMMS->inMM = true;

    const SeriaDataLight& light = DataHolder::DataLight();
    if (wonLevels() > DataHolder::RATING_LEVEL - 1 && !light.hasRatedGame && !quitting_) {
        pc->genericYESButtonDelegate = [pc] { pc->ShowRating(); };
        pc->genericNOButtonDelegate = [pc] { pc->CancelGenericWithButtons(); };
        pc->ShowRating();
    }
}

}  // namespace qv
