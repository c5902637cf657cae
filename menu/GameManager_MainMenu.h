#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace qv {

class Wiring;

class Animator;
class Label;
class AlphaGroup;
class Lerpable;
class PopupControls;
class BubbleManager;
class LifeManager;
class TransactionDisplay;
class WheelOfFortune;
class LevelBgHandler;
class MissionManager;
class LanguageManager;
class LevelPreview;

/// The main scene's controller: its start-up, the game's per-frame dispatcher and back key,
/// and the paged level map (20 levels a page, 10 pages a world, five worlds).
class GameManager_MainMenu final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    GameManager_MainMenu();

    // --- scene wiring ---------------------------------------------------------------------------
    std::vector<Lerpable*> lerpables;
    PopupControls* pCS = nullptr;
    BubbleManager* bMS = nullptr;
    LifeManager* lMS = nullptr;
    TransactionDisplay* tDS = nullptr;
    WheelOfFortune* wOFS = nullptr;
    LevelBgHandler* lBHS = nullptr;
    MissionManager* mmS = nullptr;
    LanguageManager* langMS = nullptr;
    /// The preview shown before a level from the map when the player's settings ask for it.
    LevelPreview* preview = nullptr;
    /// The map screen's and the play screen's animation controllers ("Entry", "Close").
    Animator* menuAnim = nullptr;
    Animator* gameAnim = nullptr;

    // --- level map presentation -----------------------------------------------------------------
    std::vector<Animator*> levelMapButtons;
    std::vector<Label*> levelTMP;
    std::vector<AlphaGroup*> levelStars;
    std::vector<Object*> headersTMP;
    Animator* arrowLeft = nullptr;
    Animator* arrowRight = nullptr;
    AlphaGroup* padLock = nullptr;

    // --- paging state ---------------------------------------------------------------------------
    int maxDisplay = 20;
    int maxPagesPerTheme = 10;
    int totalPages = 200;
    int themeID = 0;
    int pageID = 0;
    bool isTransitioningIn = false;
    bool isTransitioningOut = false;
    /// The map (not a level) is on screen.
    bool inMM = false;
    int hash = 0;
    int hashRefresh = 0;

    void OnStart() override;
    void OnUpdate(float dt) override;

    void CustomStart();
    void RefreshPage();
    void ChangePage(int pageTurn);
    void Play(int id);
    /// Leaves the map for the level DataHolder::levelSelected (after its preview, or at once).
    void StartSelectedLevel();
    void SetHeaders();
    void CloseWOF();

private:
    void SetArrows();
    Routine PageEntry(float delay, int direction);
    Routine PageExit(int direction);
    void DelayedPlay();
    void CheckWOF();
};

}  // namespace qv
