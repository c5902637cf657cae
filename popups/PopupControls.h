#pragma once

#include <functional>
#include <stack>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "popups/StoreSettings.h"
#include "state/Sound.h"

namespace qv {

class Wiring;

class Animator;
class Label;
class LayoutPanel;
class AdManager;
class LoadingEffect;
class InternetCheck;
class ShareAction;
class GameManager_MainMenu;

/// The one controller of every modal popup, on the map and on the play field. Every popup is a
/// state of the animator on this object, opened by its named trigger and closed by the shared
/// "Close". At most one popup is open: opening another closes the open one first. Closing can
/// reopen the popup the player came from (the reopen stack `orderedMethods`).
class PopupControls final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    /// An action without arguments or result for one of the generic popup's buttons.
    using GenericButtonDelegate = std::function<void()>;

    PopupControls();

    // --- fields, as the scene wires them ------------------------------------------------------
    /// The popup animator; taken from this object on creation.
    Animator* anim = nullptr;
    /// Scroll panels that Reset puts back at (0, 0).
    std::vector<LayoutPanel*> layoutGroups;
    /// Id of the trigger "Close".
    const int cachedAnimClose;
    bool isPopupOpen = false;
    /// Names of opening operations to run when the current popup closes.
    std::stack<std::string> orderedMethods;
    /// The next popup that honours it opens silently, and clears it.
    bool ignoreNextOrderedSound = false;
    /// When set, the next Reset only clears it.
    bool tempIgnoreReset = false;
    Label* genericHeaderTMP = nullptr;
    Label* genericBodyTMP = nullptr;
    /// The generic popup's action, YES and NO buttons; each label is a Label among the children.
    Animator* genericButtonAnim = nullptr;
    Animator* genericYesButtonAnim = nullptr;
    Animator* genericNoButtonAnim = nullptr;
    /// Step of the rating prompt reached in this run (not saved).
    int ratingSteps = 0;
    /// The advertising component; it stores itself here on its creation.
    AdManager* adMS = nullptr;
    LoadingEffect* lDS = nullptr;
    LoadingEffect* miniLDS = nullptr;
    InternetCheck* iES = nullptr;
    ShareAction* shareScript = nullptr;
    /// The coin counter brought in while a shop or the get-lives popup is open.
    Animator* inGameCoinDisplay = nullptr;
    /// The privacy prompt's accept control; its parent holds the prompt's extra controls.
    Animator* agreeAnim = nullptr;
    Label* langIntroTMP = nullptr;
    /// The generic popup's close button.
    Object* xGenericGO = nullptr;
    GameManager_MainMenu* gMS = nullptr;
    GenericButtonDelegate genericButtonDelegate;
    GenericButtonDelegate genericYESButtonDelegate;
    GenericButtonDelegate genericNOButtonDelegate;
    /// Store and web addresses (settings, not game logic).
    StoreSettings store;

    void OnCreate() override;

    // --- opening a named popup ----------------------------------------------------------------
    void TriggerGetLives();
    void TriggerCandyShop();
    void TriggerCoinShop();
    void TriggerSettings();
    void TriggerMissions();
    void TriggerPlay();
    void TriggerPause();
    void TriggerQuit();
    void TrigFeedback();
    void TriggerWOF();
    void TriggerVictory();
    void TriggerLoss();
    void TriggerOneShotPP();
    void TriggerTransition();
    void TriggerLeave();
    void TriggerTrophy();

    // --- the generic popup --------------------------------------------------------------------
    /// Opens the message box. Sound::None plays nothing; genericButton brings in the
    /// action button labelled genericButtonTxt; centerAlign centres the body, otherwise it sits
    /// at the top; showXButton shows the close button.
    void TriggerGeneric(const std::string& header, const std::string& body, Sound sound, bool genericButton,
                        bool centerAlign, bool showXButton, const std::string& genericButtonTxt);
    void ActionGeneric();
    void ActionGenericYES();
    void ActionGenericNO();
    void CancelGenericWithButtons();

    /// Closes the open popup and reopens the one waiting on the stack, if any.
    void TrigClose();

    // --- rating, store update, privacy ----------------------------------------------------------
    void ShowRating();
    void RatingStepBAndroidDelayed();
    void ShowStoreUpdate();
    void ActionAcceptOneShotPP();
    void DelayedCloseAcceptOneShotPP();

    // --- links and quitting ---------------------------------------------------------------------
    void ActionVisitSitePP();
    void ActionVisitSiteTermsOfUse();
    void ActionGoToBramblerooGamesStore();
    void RedirectToGameStore();
    void ActionLeaveGame();

    // --- services for the popup animations ------------------------------------------------------
    /// Plays star `index` (1 to 3, at 0.6) if the last win earned that many stars.
    void PlayStarSound(int index);
    void PlayAudioOnceShot(Sound sound);
    void DisplayMissionCompletedOrdered();
    void Reset();

    /// The popup the animator shows ("Idle" when none), for reports.
    std::string currentPopup() const;

private:
    /// The common opening steps of a named popup (see the table of openings).
    struct Opening {
        const char* trigger;
        bool skipWhilePending = true;
        bool closeFirst = true;
        enum class Click {
            /// The click, unless ignoreNextOrderedSound asks to skip it once.
            Ordered,
            None,
            /// The click whatever ignoreNextOrderedSound says.
            Always,
        };
        Click click = Click::Ordered;
        bool setsOpen = true;
    };
    /// False when the operation stopped at its pending trigger.
    bool Open(const Opening& o, bool fireTriggerLast = false);
    void OpeningSound();
    void ShowCoinDisplay();
    static bool Shown(const Animator* a, float threshold);
    static void SetButtonLabel(Animator* button, const std::string& text);
    void OpenLink(const std::string& url);
};

}  // namespace qv
