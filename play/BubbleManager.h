#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "play/LevelWords.h"
#include "play/TextMaterial.h"

namespace qv {

class Wiring;

class GameManager_MainMenu;
class Object;
class Camera;
class Label;
class AlphaGroup;
class Animator;
class SpriteRenderer;
class ParticleEmitter;
class PhysicsWorld;
class BubbleItem;
class AbilityEffects;
class VictoryPanel;
class TutorialManager;
class PopupControls;
class TransactionDisplay;
struct G_SubjectData;

/// The play-field controller: starts a level (its words, pieces and entrance), spawns and
/// clears the balls, and runs the level every frame — balls, time, taps, word recognition,
/// the word-found flash, the subject backdrop's fade — up to the win with its stars and coins.
/// Registers itself as DataHolder::bMS.
class BubbleManager final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    using Difficulty = LevelWords::Difficulty;
    using WordDifficulty = LevelWords::WordDifficulty;

    BubbleManager();

    // --- fields, in the order the game documents them ----------------------------------------
    GameManager_MainMenu* gMMS = nullptr;
    /// The ball template (inactive, outside the anchor); new balls are copies of it.
    Object* bubbleTemplate = nullptr;
    /// The spawn anchor: parent of every ball and origin of the spawn grid.
    Object* spawnPoint = nullptr;
    Vec3 originalSpawnPointSize{1, 1, 1};
    Camera* cami = nullptr;
    std::vector<BubbleItem*> bIS;
    Label* wordDisplay = nullptr;
    int bgLayer = 0;
    /// The level's words, lower-cased; "" once spelled.
    std::vector<std::string> words;
    /// Every piece of every word, in order; one ball each.
    std::vector<std::string> splitWords;
    Difficulty difficulty = Difficulty::Easy;
    WordDifficulty wordDifficulty = WordDifficulty::Easy;
    static constexpr float defaultSpawnSpaceX = 1.3f;
    static constexpr float defaultSpawnSpaceY = 1.15f;
    static constexpr float additionalSpawnSpaceX = 0.12f;
    static constexpr float additionalSpawnSpaceY = 0.3f;
    /// On a calm board the balls come in with this share of the jitter and tilt, packed in rows
    /// that start this much lower (just above the floor), and do not bounce.
    static constexpr float calmJitter = 0.2f;
    static constexpr float calmSpawnDrop = 2.5f;
    /// The level came in on a calm board (the player's setting at its entry); balls made during
    /// the level follow it.
    bool calmBoard = false;
    std::vector<BubbleItem*> selectedBubbles;
    bool isPlaying = false;
    /// Seconds played in this level.
    float timer = 0;
    static constexpr int maxTimeToEarnGold = 90;
    /// Seconds from the last word spelled to the win (the last balls' dissolve finishes first).
    static constexpr float victoryDelay = 0.5f;
    Label* titleTMP = nullptr;
    Label* titleBTMP = nullptr;
    AlphaGroup* backspaceCG = nullptr;
    Animator* pauseAnim = nullptr;
    int menuBubbleSelected = 0;
    VictoryPanel* vPS = nullptr;
    bool victoryUpdate = false;
    Object* effectRadialLeft = nullptr;
    Object* effectsRadialRight = nullptr;
    std::array<Animator*, 3> abilAnim{};
    /// The charge count and the plus sign on each ability button (the shops' display keeps them).
    std::array<Label*, 3> abilQuantities{};
    std::array<Object*, 3> plusAbilButtons{};
    static constexpr std::string_view nameTagBubble = "Bubble";
    AbilityEffects* aES = nullptr;
    TextMaterial tmpMatDefault;
    TextMaterial tmpMatStroke;
    SpriteRenderer* iconBgRend = nullptr;
    Color iconBgColor{1, 1, 1, 1};
    static constexpr float fadeInIconSpeed = 1.6f;
    bool fadeInIcon = false;
    bool fadeOutIcon = false;
    float fadeInIconPercent = 0;
    /// The field's boundary objects; active only while a level is on screen.
    std::vector<Object*> colliders;
    Color wordCompletionDefColor{0, 0, 0, 1};
    Color wordCompletionColor{0, 1, 0, 1};
    Color transparent{1, 1, 1, 0};
    bool tempWordCompletion = false;
    float wordComplTimer = 0;
    /// Burst of a dissolving ball; entry k serves the k-th ball of a spelled word.
    std::vector<ParticleEmitter*> psBasicBurst;
    std::vector<ParticleEmitter*> psElectricBurst;
    ParticleEmitter* psStarBurst = nullptr;
    std::array<ParticleEmitter*, 2> psAbsorb{};
    /// Balls shrinking away after a merge.
    std::vector<Object*> shrinkables;
    TutorialManager* tMS = nullptr;
    /// The shops' display: charges and shop looks follow every win and every use.
    TransactionDisplay* tDS = nullptr;

    // --- engine wiring ----------------------------------------------------------------------
    /// The scene's physics, for the tap's point query and for new balls.
    PhysicsWorld* physics = nullptr;

    /// The win's rays behind the victory popup; on from the win to the next level start.
    Object* resultPanel = nullptr;

    /// The last win, as Victory computed it (for the report and the built-in player).
    struct Result {
        int level = -1;  // 0-based
        int stars = 0;
        int coins = 0;
        int seconds = 0;
        float timer = 0;
        bool first = false;
    };
    Result lastResult;

    // --- operations -------------------------------------------------------------------------
    void OnCreate() override;
    /// The per-frame step: balls, shrinking, time, taps, the word flash, the backdrop fade and
    /// the victory rays.
    void OnUpdate(float dt) override;

    /// Starts the level DataHolder::levelSelected.
    void CustomStart();
    /// The subject of a level (0-based) from its page's word file, read when the page is not the
    /// one in memory; none when the page or the subject cannot make a level.
    const G_SubjectData* LoadSubject(int level);
    /// Empties the selection; a spelled word keeps the display and starts its flash.
    void ClearHighlights(bool completedWord);
    /// Takes the last selected ball back.
    void Backspace();
    /// Keyboard play: the keyboard edits of a frame (typed letters pick balls, Backspace takes
    /// back, Tab picks the balls a partly typed piece could become in turn, or else moves the
    /// last pick to an equal ball). The play loop calls it each frame.
    void HandleTyping(const class Input& input);
    /// The balls the partly typed piece could still become (highlighted faintly).
    const std::vector<BubbleItem*>& typedMatches() const { return typedMatches_; }
    /// The typed letters of the current selection, folded, and its partly typed end.
    const std::u16string& typedText() const { return typed_; }
    /// A help without charges: the game pauses under the in-level ability shop.
    void InGameCandyShopActivation();
    /// Pauses the running level (the pause button and the back key).
    void PauseGame();
    /// Leaves the running level without result (and a life: a level given up costs one).
    void QuitGame();
    /// The victory panel's buttons: the following level, the same level again, the map. Each
    /// ignores a press while a transition runs.
    void NextLevel();
    void ReplayLevel();
    void MainMenu();

    // --- helpers shared with the built-in player, the report and tests ------------------------
    /// Stars of a win in whole seconds: 3 up to 20, 2 up to 40, 1 up to 90, else 0.
    static int starsFor(int seconds);
    /// Coins of a win in whole seconds, first win or repeat.
    static int coinsFor(int seconds, bool firstWin);
    /// The current language's name in resource paths: "EN" or "GR".
    static std::string languageName();

private:
    void SetupDifficulty();
    void SetupWords();
    void DelayedStart();
    /// Whether a tutorial is due at this level start; if so it comes 1.3 s later.
    void TutorialCheck();
    /// Whether the field holds the pieces the first-level tutorial points at.
    bool FirstTutorialFits() const;
    bool AbilityTutorialReady(int index) const;
    void ShowTutorial();
    void SetupBalls();
    void DelayedBallDeActivation();
    void AbilAEntry();
    void AbilBEntry();
    void AbilCEntry();
    void AbilEntry(int index);
    void HandleTap();
    /// Adds a ball to the selection, as a tap on it does, and checks the word.
    void SelectBall(BubbleItem* b);
    /// Keyboard play's steps.
    void TypeText(const std::u16string& folded);
    void TypeBackspace();
    void TypeCycle();
    void ShowTypedMatches(std::vector<BubbleItem*> matches);
    void EndWordFlash();
    BubbleItem* FindItemFromString(std::string_view strng) const;
    bool CheckWordCompletion();
    void CheckVictory();
    void Victory();
    void Loss();
    void CloseGamePage();
    // The level exits' shared steps (BubbleManagerExits.cpp).
    PopupControls* popups() const;
    /// The interstitial that may come between two levels; true when it took over the action.
    bool InterstitialGate(void (BubbleManager::*action)());
    /// At 0 lives: the map with the get-lives popup instead of a level.
    void NoLivesSteps();
    void ClosingSteps();
    /// The level after the one won, from the victory panel (levelSelected already moved on).
    void StartNextLevel();
    /// With the player's preview setting on, the next level's preview first; true when shown.
    bool PreviewNextLevel();
    /// After the last level: the closing message and the map.
    /// The map again, with a message, when a level from the victory panel cannot start.
    void LevelUnavailable();
    void EndOfLevels();
    /// A level left before its end leaves no tutorial running.
    void LeaveTutorial();
    /// Brings the win's rays in behind the victory popup.
    void ShowResult();
    void TakeBack(size_t from);
    /// The first-level tutorial lets only the ball of its step be added (and moves the hand on).
    bool TutorialTapFilter(const BubbleItem& b);

    Animator* gameAnim() const;
    int wonLevels() const;

    /// Keyboard play: the folded text typed for the selection `typedSelection_`; when the
    /// selection changes otherwise (a tap, a found word) it restarts from the selection's labels.
    /// A quit is on its way back to the map: the loss popup comes there, not the rating.
    bool quitting_ = false;

    std::u16string typed_;
    std::vector<BubbleItem*> typedSelection_;
    std::vector<BubbleItem*> typedMatches_;
    /// The ringed balls Tab goes round, and the one it picked last.
    std::vector<BubbleItem*> tabRound_;
    size_t tabAt_ = 0;
};

}  // namespace qv
