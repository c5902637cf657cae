/*
 * Guides a new player with a caption panel and a pointing hand. AttemptDisplayTutorial is called
 * once per step: until the first saved flag is set it walks through the first-level tutorial,
 * counted in tutorialActions, and after that it offers an ability's tutorial when the number of
 * won levels matches its unlock level. TutorialCompleted closes either kind and records it in
 * tutorialsSeen. PreTutorial borrows the same hand to point at a fixed anchor. That one hand moves
 * from parent to parent, and OnUpdate corrects its size and tilt under each.
 */
#include "play/TutorialManager.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/Object.h"
#include "platform/core/Wiring.h"
#include "platform/render/SceneWalk.h"
#include "platform/ui/Label.h"
#include "platform/ui/SpriteRenderer.h"
#include "play/BubbleManager.h"
#include "state/DataHolder.h"
#include "state/Texts.h"

namespace qv {

namespace {
void setSortingOrder(Object& o, int order) {
    if (auto* s = o.get<SpriteRenderer>()) s->sortingOrder = order;
    for (Object* c : o.children()) setSortingOrder(*c, order);
}
}  // namespace

TutorialManager::TutorialManager() {
    // invoke and cancelInvoke name the call by this string, so the spelling must match in all of
    // them.
    bind("DelayedHandDeActivation", [this] { DelayedHandDeActivation(); });
}

int TutorialManager::wonLevels() const {
    return static_cast<int>(DataHolder::DataHeavy().levelsAndStarsCompleted.size());
}

// Relies on the scene's nesting: the panel sits two levels above the caption's object. Null when a
// level is missing.
Object* TutorialManager::instructionPanel() const {
    Object* p = descr ? descr->object().parent() : nullptr;
    return p ? p->parent() : nullptr;
}

void TutorialManager::bringToFront(Object* o) {
    if (o && o->parent()) o->setAsLastSibling();
}

// Goes by scale, because the hand's object can still be active after its exit animation has shrunk
// it to almost nothing.
bool TutorialManager::handShown() const { return handSprite && handSprite->object().localScale.x > 0.02f; }

Object* TutorialManager::handTarget() const { return handHolder ? handHolder->parent() : nullptr; }

void TutorialManager::pointHand(Object& target, float x, float y) {
    handHolder->setParent(target);
    handHolder->localPosition = {x, y, 0};
    handHolder->setAsLastSibling();
    // A new tutorial's hand must not be put away by the end of the previous one.
    cancelInvoke("DelayedHandDeActivation");
}

void TutorialManager::showHand() {
    if (!handHolder || !handSprite) return;
    handHolder->setActive(true);
    handSprite->setTrigger("Entry");
    // Corrects scale and tilt at once, without waiting for the next update under the new parent.
    OnUpdate(0);
}

void TutorialManager::OnCreate() {
    // Saves from before the tutorials hold wins with every flag unset: without this, such a
    // player's next level would start the first-level tutorial, whose balls it may not have.
    MarkTutorialsPast(DataHolder::DataLight(), wonLevels());
}

void TutorialManager::OnUpdate(float) {
    // On a ball, undo the ball's turn and size and the camera's scale: the hand stays upright and
    // of one size on screen. On the interface it goes with its panel (popping in, closing).
    if (!handHolder || !handHolder->activeSelf() || !handHolder->parent()) return;
    const DrawNode node = drawNodeOf(*handHolder->parent());
    if (!node.worldRoot) {
        handHolder->localScale = {1, 1, 1};
        handHolder->localEuler.z = 0;
        return;
    }
    const Affine& parent = node.toCanvas;
    // The floor avoids dividing by zero under a parent shrunk to nothing. A parent at 0.5 on the
    // canvas gives the hand scale 2, so it appears at 1; a turn of 30 degrees is met with -30.
    const float s = std::max(1e-4f, parent.scaleX());
    handHolder->localScale = {1 / s, 1 / s, 1};
    handHolder->localEuler.z = -parent.rotationDegrees();
}

void TutorialManager::AttemptDisplayTutorial(Object* handParent) {
    std::array<bool, 6>& seen = DataHolder::DataLight().tutorialsSeen;
    if (seen[0]) {
        const int c = wonLevels();
        TextId id = TextId::None;
        // The match is exact: with an unlock level of 5 the tutorial is offered at five wins but
        // not at six.
        if (!seen[1] && c == DataHolder::abunlockLvls[0])
            id = abilityText(0);
        else if (!seen[2] && c == DataHolder::abunlockLvls[1])
            id = abilityText(1);
        else if (!seen[3] && c == DataHolder::abunlockLvls[2])
            id = abilityText(2);
        if (id == TextId::None) return;
        bringToFront(instructionPanel());
        descr->text = Text(id);
        // Raised after the panel, so it ends in front if the two are siblings; the first step
        // below uses the opposite order and leaves the panel in front.
        bringToFront(handParent);
        if (handParent) pointHand(*handParent);
        showHand();
        dim->setActive(true);
        DataHolder::tutorial_ability_action = true;
        gameAnimator->setTrigger("TutorialEntry");
        return;
    }
    // Each call shows one step and moves the counter on; the fourth call finds 3 and completes the
    // tutorial.
    switch (tutorialActions) {
        case 0:
            descr->text = Text(TEXT_STEP1) + Text(TEXT_PIECE1) + Text(TextId::TutorialPieceClose);
            bringToFront(handParent);
            bringToFront(instructionPanel());
            if (handParent) pointHand(*handParent);
            showHand();
            dim->setActive(false);
            DataHolder::tutorial_action = true;
            tutorialActions = 1;
            gameAnimator->setTrigger("TutorialEntry");
            break;
        case 1:
            if (descr)
                descr->text =
                    Text(TEXT_STEP2) + Text(TEXT_PIECE2) + Text(TextId::TutorialPieceClose) + Text(TEXT_STEP2_END);
            bringToFront(handParent);
            if (handParent) pointHand(*handParent);
            tutorialActions = 2;
            gameAnimator->setTrigger("TutorialThump");
            break;
        case 2:
            descr->text = Text(TEXT_STEP3);
            bringToFront(handParent);
            if (handParent) pointHand(*handParent);
            tutorialActions = 3;
            gameAnimator->setTrigger("TutorialThump");
            break;
        default:
            TutorialCompleted();
            break;
    }
}

void TutorialManager::TutorialCompleted() {
    gameAnimator->setTrigger("TutorialClose");
    handSprite->setTrigger("Exit");
    // The holder stays active for a second so that the exit animation can play; pointHand cancels
    // the call if the hand is needed sooner.
    invoke("DelayedHandDeActivation", 1.f);
    std::array<bool, 6>& seen = DataHolder::DataLight().tutorialsSeen;
    // The first unset flag is taken as the tutorial that just ran, so the earlier ones must be set
    // by then: {true, false, false, false} gets its second flag. One call sets at most one.
    for (size_t i = 0; i < 4; ++i)
        if (!seen[i]) {
            seen[i] = true;
            break;
        }
    DataHolder::tutorial_action = false;
    DataHolder::tutorial_ability_action = false;
    tutorialActions = 0;
}

void TutorialManager::DelayedHandDeActivation() { handHolder->setActive(false); }

void TutorialManager::PreTutorial(int index) {
    if (index < 0 || index > 1) return;
    Object* anchor = preTutorialParent[static_cast<size_t>(index)];
    if (!anchor || !anchor->parent() || !handHolder) return;
    // The anchor only marks a spot: the hand becomes its sibling at the same local position and so
    // moves with the panel.
    pointHand(*anchor->parent(), anchor->localPosition.x, anchor->localPosition.y);
    setSortingOrder(*handHolder, index == 1 ? 12 : 9);
    showHand();
}

void TutorialManager::PreTutorialCompleted() {
    if (!handShown()) return;
    handSprite->setTrigger("Exit");
    // The panel it hangs in may close before the hand has shrunk away: put it away in any case.
    invoke("DelayedHandDeActivation", 1.f);
}

// Breaks off without marking anything as seen, so an unfinished first-level tutorial begins again
// at its first step.
void TutorialManager::ResetTutorial() {
    tutorialActions = 0;
    if (gameAnimator && !gameAnimator->isInState("Hidden")) gameAnimator->setTrigger("TutorialClose");
    if (handSprite && handShown()) handSprite->setTrigger("Exit");
    cancelInvoke("DelayedHandDeActivation");
    handHolder->setActive(false);
}

// Flags are only ever set here, never cleared; the result is true when at least one was still
// unset.
bool TutorialManager::MarkTutorialsPast(SeriaDataLight& light, int wonLevels) {
    bool changed = false;
    auto mark = [&](size_t i) {
        if (!light.tutorialsSeen[i]) changed = true;
        light.tutorialsSeen[i] = true;
    };
    if (wonLevels >= 1) mark(0);
    // Strictly greater, because at exactly the unlock level the tutorial is still due in
    // AttemptDisplayTutorial. Flag 0 belongs to the first level, hence k + 1.
    for (size_t k = 0; k < 3; ++k)
        if (wonLevels > DataHolder::abunlockLvls[k]) mark(k + 1);
    return changed;
}

void TutorialManager::checkWiring(Wiring& w) const {
    w.need(gameAnimator, "gameAnimator");
    w.need(descr, "descr");
    w.need(handSprite, "handSprite");
    w.need(preTutorialParent, "preTutorialParent");
    w.need(bMS, "bMS");
    w.need(handHolder, "handHolder");
    w.need(dim, "dim");
}

}  // namespace qv
