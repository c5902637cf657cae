#pragma once

#include <array>
#include <string>

#include "platform/core/Component.h"
#include "state/TextId.h"

namespace qv {

class Wiring;

class Animator;
class Label;
class Object;
class BubbleManager;
class SeriaDataLight;

/// The game's tutorials on the play screen: the first-level tutorial (the hand leads a new
/// player through a word, one ball at a time, in three steps), the tutorial of each help on the
/// first level after it unlocks (the hand points at the help's button until it is used), and the
/// two hand hints outside a level (on the map after the privacy prompt, on the victory panel
/// after the first win). Which tutorials were seen is kept in the light save record.
class TutorialManager final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    TutorialManager();

    // --- fields, in the order the game documents them ----------------------------------------
    /// The tutorial overlay: "TutorialEntry", "TutorialThump", "TutorialClose".
    Animator* gameAnimator = nullptr;
    /// The instruction text; its parent's parent is the instruction panel.
    Label* descr = nullptr;
    /// The pointing hand: "Entry", "Exit" (its x scale tells whether it shows).
    Animator* handSprite = nullptr;
    /// Step of the first-level tutorial: 0 before it starts, 1 to 3 while it runs.
    int tutorialActions = 0;
    /// Anchors of the two hints: 0 on the level map, 1 on the victory panel.
    std::array<Object*, 2> preTutorialParent{};

    // --- engine wiring ------------------------------------------------------------------------
    BubbleManager* bMS = nullptr;
    /// What is moved about to point: the hand's holder, which keeps the hand upright and of one
    /// size on screen whatever it hangs from (a turning ball, a button, a panel).
    Object* handHolder = nullptr;
    /// The overlay's darkening of the field, shown for the helps' tutorials only: the first-level
    /// tutorial's balls must stay in plain sight.
    Object* dim = nullptr;

    /// Loads the records (if no one has yet) and marks the tutorials their progress is long past.
    void OnCreate() override;
    void OnUpdate(float dt) override;

    /// Shows the running tutorial's next step with the hand on `handParent` (null: no object).
    void AttemptDisplayTutorial(Object* handParent);
    /// Ends the running tutorial and marks it seen (saved with the next save of the record).
    void TutorialCompleted();
    /// The hint hand at anchor `index` (0 the map, 1 the victory panel).
    void PreTutorial(int index);
    /// Takes the hint hand away if it shows.
    void PreTutorialCompleted();
    /// A level left mid-tutorial: the step counter back to 0, the overlay and the hand gone, so the
    /// next start of the tutorial begins at its first step.
    void ResetTutorial();

    /// The hand is showing (its x scale above 0.02).
    bool handShown() const;
    /// What the hand hangs from (a ball, a button, a hint anchor's parent), or null.
    Object* handTarget() const;

    /// Marks as seen the tutorials that `wonLevels` shows to be long past, by the rule the
    /// record's creation uses for progress taken over from the preference store: the first-level
    /// tutorial once a level is won, a help's once more levels are won than it needs to unlock.
    /// Saves written before the tutorials existed hold wins with every flag false. True when a
    /// flag changed.
    static bool MarkTutorialsPast(SeriaDataLight& light, int wonLevels);

    /// The tutorial texts.
    static constexpr TextId TEXT_STEP1 = TextId::TutorialStep1, TEXT_PIECE1 = TextId::TutorialPiece1,
                            TEXT_STEP2 = TextId::TutorialStep2, TEXT_PIECE2 = TextId::TutorialPiece2,
                            TEXT_STEP3 = TextId::TutorialStep3, TEXT_PIECE3 = TextId::TutorialPiece3,
                            TEXT_STEP2_END = TextId::TutorialStep2End;
    /// The tutorial text of ability 0 to 2 (A, B, C).
    static constexpr TextId abilityText(int ability) {
        return static_cast<TextId>(static_cast<int>(TextId::TutorialAbilityA) + ability);
    }

private:
    void DelayedHandDeActivation();
    void pointHand(Object& target, float x = 0, float y = 0);
    void showHand();
    void bringToFront(Object* o);
    Object* instructionPanel() const;
    int wonLevels() const;
};

}  // namespace qv
