/*
 * Opens and closes the popups by setting triggers on one animator, with isPopupOpen telling
 * whether the next opening must close something first. The named openers go through Open, and
 * message popups through TriggerGeneric. TrigClose is the common way out: it takes the next name
 * from the orderedMethods stack and reopens that popup, or, with the stack empty, ends the pause
 * and sends the coin display away. The rating, update and privacy flows are built from these same
 * steps.
 */
#include "popups/PopupControls.h"

#include "economy/Purchaser.h"
#include "economy/TransactionManager.h"
#include "menu/GameManager_MainMenu.h"
#include "platform/anim/Animator.h"
#include "platform/core/Context.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutPanel.h"
#include "play/BubbleManager.h"
#include "play/TutorialManager.h"
#include "popups/VictoryPanel.h"
#include "services/AdManager.h"
#include "services/GameSounds.h"
#include "state/DataHolder.h"
#include "state/Texts.h"

namespace qv {

namespace {

// Visibility of the coin display and of the generic buttons, judged by their x scale.
constexpr float kCoinDisplayShown = 0.1f;
// The limits differ: an x scale of 0.05 counts as hidden for the coin display but as shown for a
// generic button.
constexpr float kGenericButtonShown = 0.01f;

// "Entry" on an in/out element. An element already in (and not on its way out) would keep the
// trigger pending and come back in after its next "Exit", so it is left alone.
void bringIn(Animator* a) {
    if (!a) return;
    if (!a->isTriggerSet("Exit") && (a->isInState("Shown") || a->isInState("Entry"))) return;
    a->setTrigger("Entry");
}

}  // namespace

PopupControls::PopupControls() : cachedAnimClose(Animator::stringToHash("Close")) {
    // The name table: the reopen stack and the delayed steps reach these by name.
    bind("TriggerGetLives", [this] { TriggerGetLives(); });
    // A name pushed on the reopen stack must match one bound here, or TrigClose drops it without
    // opening anything.
    bind("TriggerCandyShop", [this] { TriggerCandyShop(); });
    bind("TriggerCoinShop", [this] { TriggerCoinShop(); });
    bind("TriggerSettings", [this] { TriggerSettings(); });
    bind("TriggerMissions", [this] { TriggerMissions(); });
    bind("TriggerPlay", [this] { TriggerPlay(); });
    bind("TriggerPause", [this] { TriggerPause(); });
    bind("TriggerQuit", [this] { TriggerQuit(); });
    bind("TrigFeedback", [this] { TrigFeedback(); });
    bind("TriggerWOF", [this] { TriggerWOF(); });
    bind("TriggerVictory", [this] { TriggerVictory(); });
    bind("TriggerLoss", [this] { TriggerLoss(); });
    bind("TriggerOneShotPP", [this] { TriggerOneShotPP(); });
    bind("TriggerTransition", [this] { TriggerTransition(); });
    bind("TriggerLeave", [this] { TriggerLeave(); });
    bind("TriggerTrophy", [this] { TriggerTrophy(); });
    bind("RatingStepBAndroidDelayed", [this] { RatingStepBAndroidDelayed(); });
    bind("DelayedCloseAcceptOneShotPP", [this] { DelayedCloseAcceptOneShotPP(); });
}

void PopupControls::OnCreate() { anim = object().get<Animator>(); }

// --- opening -------------------------------------------------------------------------------------

void PopupControls::OpeningSound() {
    // The flag works once: TrigClose sets it before a reopen, and the opening that finds it set
    // clears it and stays silent.
    if (ignoreNextOrderedSound) {
        ignoreNextOrderedSound = false;
        return;
    }
    GameSounds::PlaySoundOneShotVol(Sound::Click, 1);
}

// Returns false when the opening was skipped, so callers leave out their own extra steps too. With
// fireTriggerLast the caller must set the trigger itself after a true result.
bool PopupControls::Open(const Opening& o, bool fireTriggerLast) {
    // A trigger not yet consumed means this popup is already on its way, so a double tap opens it
    // once.
    if (o.skipWhilePending && anim->isTriggerSet(o.trigger)) return false;
    // Only the animator's close trigger is set, not TrigClose: the reopen stack, the pause and the
    // life timer stay as they are when one popup replaces another.
    if (o.closeFirst && isPopupOpen) anim->setTrigger(cachedAnimClose);
    if (!fireTriggerLast) anim->setTrigger(o.trigger);
    if (o.click == Opening::Click::Ordered) OpeningSound();
    if (o.click == Opening::Click::Always) GameSounds::PlaySoundOneShotVol(Sound::Click, 1);
    if (o.setsOpen) isPopupOpen = true;
    return true;
}

bool PopupControls::Shown(const Animator* a, float threshold) { return a && a->object().localScale.x > threshold; }

void PopupControls::ShowCoinDisplay() {
    // Entry is set only while the display is hidden, so going from one shop to another does not
    // bring it in twice.
    if (inGameCoinDisplay && !Shown(inGameCoinDisplay, kCoinDisplayShown)) inGameCoinDisplay->setTrigger("Entry");
}

void PopupControls::TriggerGetLives() {
    if (!Open({"GetLives"})) return;
    ShowCoinDisplay();
    // Turned on only for this popup and off again by TrigClose.
    DataHolder::updateLifeTimer = true;
}

void PopupControls::TriggerCandyShop() {
    // Open does all but the trigger here, so the coin display is asked in before the shop itself.
    // The name is given twice and must be the same in both places.
    if (!Open({"CandyShop"}, true)) return;
    ShowCoinDisplay();
    anim->setTrigger("CandyShop");
}

void PopupControls::TriggerCoinShop() {
    if (!Open({"CoinShop"})) return;
    ShowCoinDisplay();
}

void PopupControls::TriggerSettings() { Open({"Settings"}); }
void PopupControls::TriggerMissions() { Open({"Missions"}); }
void PopupControls::TriggerPlay() { Open({"Play"}); }
void PopupControls::TriggerPause() { Open({"Pause"}); }
void PopupControls::TriggerQuit() { Open({"Quit"}); }
void PopupControls::TrigFeedback() { Open({"Feedback"}); }
void PopupControls::TriggerWOF() { Open({.trigger = "WOF", .click = Opening::Click::None}); }
void PopupControls::TriggerVictory() { Open({.trigger = "Victory", .click = Opening::Click::None}); }
void PopupControls::TriggerLoss() { Open({.trigger = "Loss", .click = Opening::Click::None}); }
void PopupControls::TriggerOneShotPP() { Open({"OneShotPP"}); }
// The transition plays over whatever is up: it closes nothing and leaves isPopupOpen alone, so
// TrigClose does not take it for an open popup.
void PopupControls::TriggerTransition() {
    Open({.trigger = "Transition",
          .skipWhilePending = false,
          .closeFirst = false,
          .click = Opening::Click::Always,
          .setsOpen = false});
}
void PopupControls::TriggerLeave() {
    Open({.trigger = "Leave", .skipWhilePending = false, .closeFirst = false, .setsOpen = false});
}

void PopupControls::TriggerTrophy() {
    TriggerGeneric(Text(TextId::Congratulations), Text(TextId::AllLevelsDone), Sound::Click, false, true, true, "");
}

// --- the generic popup ------------------------------------------------------------------------------

void PopupControls::SetButtonLabel(Animator* button, const std::string& text) {
    if (!button) return;
    // The label is searched for below the button's object, and a button without one is left as it
    // is.
    if (Label* label = button->object().getInChildren<Label>()) label->text = text;
}

void PopupControls::TriggerGeneric(const std::string& header, const std::string& body, Sound sound, bool genericButton,
                                   bool centerAlign, bool showXButton, const std::string& genericButtonTxt) {
    // While an earlier generic opening is pending the whole call is dropped, so the header and
    // body of the first one stay.
    if (anim->isTriggerSet("Generic")) return;
    if (isPopupOpen) anim->setTrigger(cachedAnimClose);
    anim->setTrigger("Generic");
    if (ignoreNextOrderedSound)
        ignoreNextOrderedSound = false;
    else if (sound != Sound::None)
        GameSounds::PlaySoundOneShotVol(sound, 1);
    isPopupOpen = true;
    genericHeaderTMP->text = header;
    genericBodyTMP->text = body;
    // Only the single button is handled here. Callers that want the yes and no buttons bring them
    // in after this call, and TrigClose sends all three away.
    if (genericButton) {
        bringIn(genericButtonAnim);
        SetButtonLabel(genericButtonAnim, genericButtonTxt);
    }
    if (genericBodyTMP) {
        genericBodyTMP->alignment = HAlign::Center;
        genericBodyTMP->verticalAlignment = centerAlign ? VAlign::Middle : VAlign::Top;
    }
    xGenericGO->setActive(showXButton);
}

// The three actions run whatever delegate is set at the time of the tap, and an unset one makes
// the tap do nothing.
void PopupControls::ActionGeneric() {
    if (genericButtonDelegate) genericButtonDelegate();
}
void PopupControls::ActionGenericYES() {
    if (genericYESButtonDelegate) genericYESButtonDelegate();
}
void PopupControls::ActionGenericNO() {
    if (genericNOButtonDelegate) genericNOButtonDelegate();
}
void PopupControls::CancelGenericWithButtons() { TrigClose(); }

// --- closing --------------------------------------------------------------------------------------

void PopupControls::TrigClose() {
    // A close with nothing open makes no sound and sets no trigger, but the steps below still run.
    if (isPopupOpen) {
        anim->setTrigger(cachedAnimClose);
        GameSounds::PlaySoundOneShotVol(Sound::Pop, 0.6f);
    }
    isPopupOpen = false;
    DataHolder::updateLifeTimer = false;

    if (!DataHolder::onFailTarget.empty()) {
        // Pushed on top of the stack, so it is the popup this very close reopens, ahead of those
        // waiting below it.
        orderedMethods.push(DataHolder::onFailTarget);
        DataHolder::onFailTarget = "";
    }

    if (orderedMethods.empty()) {
        // The pause ends only when no popup is waiting to reopen, so play does not resume between
        // two popups.
        if (DataHolder::gamePaused) {
            DataHolder::gamePaused = false;
            // The banner comes back only for a player who has completed at least one level.
            if (!DataHolder::DataHeavy().levelsAndStarsCompleted.empty() && adMS) adMS->ShowBanner();
        }
        if (Shown(inGameCoinDisplay, kCoinDisplayShown)) inGameCoinDisplay->setTrigger("Exit");
    } else {
        // The closing sound has just played, so the popup that comes back leaves out its click.
        ignoreNextOrderedSound = true;
        // A copy, because pop() ends the life of the element and the loop below still compares
        // with it.
        const std::string top = orderedMethods.top();
        // From the queue of timed calls, after this close has returned.
        if (hasOperation(top)) invoke(top, 0);
        // Repeats directly below go too: with CoinShop, CoinShop and GetLives openers from the top
        // down, the coin shop reopens once and GetLives waits for the next close.
        orderedMethods.pop();
        while (!orderedMethods.empty() && orderedMethods.top() == top) orderedMethods.pop();
    }

    // The ability shop's gift highlight leaves with any close.
    if (TransactionManager* tMS = Purchaser::tMS; tMS && tMS->lastGiftID != -1) {
        tMS->UnDisplayRewards();
        // With -1 meaning no highlighted gift, later closes skip this block.
        tMS->lastGiftID = -1;
    }

    // Exit goes only to buttons that are showing; on a hidden one the trigger could stay pending
    // and send the button out right after its next entry.
    if (Shown(genericButtonAnim, kGenericButtonShown)) genericButtonAnim->setTrigger("Exit");
    if (Shown(genericYesButtonAnim, kGenericButtonShown)) genericYesButtonAnim->setTrigger("Exit");
    if (Shown(genericNoButtonAnim, kGenericButtonShown)) genericNoButtonAnim->setTrigger("Exit");
}

// --- rating and store update ------------------------------------------------------------------------

void PopupControls::ShowRating() {
    // Each call moves the rating on by one step: the first question, then the store question, then
    // the store page. Further calls do nothing but count.
    switch (ratingSteps) {
        case 0:
            TriggerGeneric("", Text(TextId::RateQuestion), Sound::Click, false, true, true, "");
            bringIn(genericNoButtonAnim);
            SetButtonLabel(genericNoButtonAnim, Text(TextId::RateNo));
            bringIn(genericYesButtonAnim);
            SetButtonLabel(genericYesButtonAnim, Text(TextId::RateYes));
            // Offered once in the life of the save, whatever the answer.
            DataHolder::DataLight().hasRatedGame = true;
            DataHolder::SaveLightData(false);
            break;
        case 1:
            TrigClose();
            // The same generic popup is used again, so the close and the buttons' exit get 0.4 s
            // before it returns with the second question.
            invoke("RatingStepBAndroidDelayed", 0.4f);
            break;
        case 2:
            TrigClose();
            RedirectToGameStore();
            break;
        default:
            break;
    }
    ++ratingSteps;
}

// Runs after TrigClose has cleared isPopupOpen, so TriggerGeneric normally opens it without a
// close trigger first.
void PopupControls::RatingStepBAndroidDelayed() {
    TriggerGeneric("", Text(TextId::RateInStore), Sound::Click, false, true, true, "");
    bringIn(genericNoButtonAnim);
    SetButtonLabel(genericNoButtonAnim, Text(TextId::NotNow));
    bringIn(genericYesButtonAnim);
    SetButtonLabel(genericYesButtonAnim, Text(TextId::RateUs));
}

// Opens without a sound of its own, and the close button stays available, so the update can be put
// off.
void PopupControls::ShowStoreUpdate() {
    TriggerGeneric(Text(TextId::UpdateHeader), Text(TextId::UpdateBody), Sound::None, false, false, true, "");
    bringIn(genericNoButtonAnim);
    SetButtonLabel(genericNoButtonAnim, Text(TextId::NotNow));
    bringIn(genericYesButtonAnim);
    SetButtonLabel(genericYesButtonAnim, Text(TextId::Update));
}

// --- privacy prompt ----------------------------------------------------------------------------------

void PopupControls::ActionAcceptOneShotPP() {
    // Stored before the popup closes, so the acceptance is already in the record when the closing
    // steps run.
    DataHolder::DataLight().hasAcceptedOneShotPP = true;
    DataHolder::SaveLightData(false);
    TrigClose();
    GameSounds::PlaySoundOneShotVol(Sound::Click, 1);
    // The agree button's parent is switched off half a second later, so it does not vanish at the
    // moment of the tap.
    invoke("DelayedCloseAcceptOneShotPP", 0.5f);
    // The hint hand shows the way to the first level.
    if (gMS && gMS->bMS && gMS->bMS->tMS) gMS->bMS->tMS->PreTutorial(0);
}

void PopupControls::DelayedCloseAcceptOneShotPP() {
    if (agreeAnim && agreeAnim->object().parent()) agreeAnim->object().parent()->setActive(false);
}

// --- links and quitting ----------------------------------------------------------------------------

void PopupControls::OpenLink(const std::string& url) {
    // Without a context there is no opener to ask, and the tap has no effect.
    if (!scene().hasContext()) return;
    // A link that cannot open (no desktop, scheme refused) is simply not followed. Store links
    // open the store's web page: the desktop has nothing that handles "market://".
    if (UrlOpener* urls = scene().context().urls) urls->open(store.webLink(url));
}

void PopupControls::ActionVisitSitePP() { OpenLink(store.webPage); }
void PopupControls::ActionVisitSiteTermsOfUse() { OpenLink(store.webPage); }
void PopupControls::ActionGoToBramblerooGamesStore() { OpenLink(store.developerPageLink()); }
void PopupControls::RedirectToGameStore() { OpenLink(store.gamePageLink()); }

void PopupControls::ActionLeaveGame() {
    // Quitting goes through the engine, so in a scene with no context or engine this does nothing.
    if (scene().hasContext() && scene().context().engine) scene().context().engine->quit();
}

// --- services for the animations ---------------------------------------------------------------------

void PopupControls::PlayStarSound(int index) {
    // With 2 stars earned, the calls for stars 1 and 2 sound and the one for star 3 is silent.
    if (DataHolder::numStarsEarned >= index) GameSounds::PlaySoundOneShotVol(starSound(index), 0.6f);
}

void PopupControls::PlayAudioOnceShot(Sound sound) { GameSounds::PlaySoundOneShotVol(sound, 1); }

void PopupControls::DisplayMissionCompletedOrdered() {
    // Passed on through the menu and the play screen to the victory panel; a missing link in that
    // chain skips it.
    if (gMS && gMS->bMS && gMS->bMS->vPS) gMS->bMS->vPS->DisplayMissionCompletedOrdered();
}

void PopupControls::Reset() {
    // The flag spares the panels' positions for one reset only, and the next call moves them back.
    if (tempIgnoreReset) {
        tempIgnoreReset = false;
        return;
    }
    for (LayoutPanel* panel : layoutGroups)
        if (panel) panel->object().setAnchoredPosition({0, 0});
}

// This is the animator's state, which can lag behind a trigger just set; LevelPreview waits a
// moment before comparing it with "Play". It is empty until OnCreate has found the animator.
std::string PopupControls::currentPopup() const { return anim ? anim->currentState() : std::string(); }

void PopupControls::checkWiring(Wiring& w) const {
    // Before OnCreate anim is still null, so the animator is looked up on the object and the check
    // works at either time.
    w.need(anim ? anim : object().get<Animator>(), "anim");  // taken from this object
    w.need(genericHeaderTMP, "genericHeaderTMP");
    w.need(genericBodyTMP, "genericBodyTMP");
    w.need(genericButtonAnim, "genericButtonAnim");
    w.need(genericYesButtonAnim, "genericYesButtonAnim");
    w.need(genericNoButtonAnim, "genericNoButtonAnim");
    w.need(lDS, "lDS");
    w.need(miniLDS, "miniLDS");
    w.need(iES, "iES");
    w.need(inGameCoinDisplay, "inGameCoinDisplay");
    w.need(agreeAnim, "agreeAnim");
    w.need(langIntroTMP, "langIntroTMP");
    w.need(xGenericGO, "xGenericGO");
    w.need(gMS, "gMS");
}

}  // namespace qv
