// The play-field controller, part two: the per-frame play loop — the balls' step, time, taps
// and their selection, word recognition and the word-found flash.

#include <algorithm>

#include "platform/core/Context.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/text/Text.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Label.h"
#include "platform/ui/SpriteRenderer.h"
#include "play/AbilityEffects.h"
#include "play/BubbleItem.h"
#include "play/BubbleManager.h"
#include "play/TutorialManager.h"
#include "popups/VictoryPanel.h"
#include "services/GameSounds.h"
#include "state/DataHolder.h"
#include "state/PlayerSettings.h"
#include "state/Texts.h"

namespace qv {

namespace {
/// The text without its last `count` UTF-16 units.
std::string dropLast16(const std::string& s, size_t count) {
    // Lengths are in UTF-16 units, the same measure TakeBack sums up. Cutting 3 from a text of 7
    // keeps the first 4, while a count at or above the length gives an empty string instead of
    // wrapping the unsigned subtraction.
    const size_t len = text::length16(s);
    return text::substr16(s, 0, len > count ? len - count : 0);
}
}  // namespace

// Balls and shrinking objects move on whenever a level is being played, even while paused; the
// clock, the input and the word flash also need the game unpaused and no ability tutorial. The
// icon fade and the victory rays sit outside the isPlaying test, so they run without a level in
// play.
void BubbleManager::OnUpdate(float dt) {
    if (isPlaying) {
        for (BubbleItem* ball : bIS)
            if (ball) ball->CustomUpdate(dt);

        if (!shrinkables.empty()) {
            size_t gone = 0;
            for (Object* o : shrinkables) {
                // Each frame takes a share of the remaining scale, so zero is approached but not
                // reached, hence the 0.001 threshold. At dt 0.02 a tenth goes per frame, and a
                // scale of 1 passes the threshold after 66 frames. The cap at 1 keeps a long frame
                // from overshooting into negative scale.
                o->localScale = lerp(o->localScale, Vec3{0, 0, 0}, std::min(1.f, 5 * dt));
                if (o->localScale.x < 0.001f) ++gone;
            }
            // The list is released as a whole: objects already tiny stay active until the last one
            // is below the threshold too.
            if (gone == shrinkables.size()) {
                for (Object* o : shrinkables) o->setActive(false);
                shrinkables.clear();
            }
        }

        if (!DataHolder::gamePaused && !DataHolder::tutorial_ability_action) {
            timer += dt;
            const Input* input = scene().hasContext() ? scene().context().input : nullptr;
            // Taps come before typing, because HandleTyping compares the selection with its own
            // copy and so takes up this frame's tap before it reads letters.
            if (input && input->pointerDown()) HandleTap();
            if (input) HandleTyping(*input);
            if (tempWordCompletion) {
                // At 0.6 per second the flash lasts about 1.67 seconds. The blend starts from the
                // label's current colour, not the original one, so the fade builds on itself and
                // speeds up.
                wordComplTimer += 0.6f * dt;
                if (wordComplTimer >= 1)
                    EndWordFlash();
                else if (wordDisplay)
                    wordDisplay->color = lerp(wordDisplay->color, transparent, std::min(1.f, wordComplTimer));
            }
        }
    }

    // Both directions share one percentage, so a reversal goes on from the shade already reached.
    // The local flag stays true on the frame that ends a fade, which lets the exact end colour be
    // written.
    bool fade = false;
    if (fadeInIcon) {
        fade = true;
        fadeInIconPercent += fadeInIconSpeed * dt;
        if (fadeInIconPercent >= 1) {
            fadeInIconPercent = 1;
            fadeInIcon = false;
        }
    } else if (fadeOutIcon) {
        fade = true;
        fadeInIconPercent -= fadeInIconSpeed * dt;
        if (fadeInIconPercent <= 0) {
            fadeInIconPercent = 0;
            fadeOutIcon = false;
        }
    }
    if (fade && iconBgRend) iconBgRend->color = lerp(transparent, iconBgColor, clamp01(fadeInIconPercent));

    if (victoryUpdate) {
        // Counter-clockwise is a positive turn about the screen axis; with reduced motion the
        // rays stand still.
        const float turn = PlayerSettings::current().reducedMotion ? 0.f : 10 * dt;
        effectRadialLeft->localEuler.z += turn;
        effectsRadialRight->localEuler.z -= turn;
        vPS->CustomUpdate();
    }
}

// Runs when the flash times out, and early when a ball is tapped or selected; without the early
// call new letters would be appended to the word just found.
void BubbleManager::EndWordFlash() {
    if (wordDisplay) {
        wordDisplay->text.clear();
        wordDisplay->color = wordCompletionDefColor;
    }
    tempWordCompletion = false;
    wordComplTimer = 0;
}

void BubbleManager::HandleTap() {
    if (!cami || !physics) return;
    // A press on the play screen's buttons is theirs, not the field's.
    if (const EventSystem* events = EventSystem::find(scene()); events && events->pointerOverUi()) return;
    const Vec2 world = cami->screenToWorld(scene().context().input->pointerPosition());
    Collider2D* hit = physics->overlapPoint(world);
    if (!hit) return;
    Object& target = hit->object();

    if (target.tag == nameTagBubble) {
        BubbleItem* b = target.get<BubbleItem>();
        if (!b) return;
        if (tempWordCompletion) EndWordFlash();
        if (!DataHolder::tutorial_action) {
            const auto at = std::find(selectedBubbles.begin(), selectedBubbles.end(), b);
            if (at != selectedBubbles.end()) {
                // Tapping a selected ball drops it and all picks after it: with A, B, C selected,
                // a tap on B leaves A.
                TakeBack(static_cast<size_t>(at - selectedBubbles.begin()));
                return;
            }
        }
        if (b->selfFade || b->ignoreMe) return;
        if (!TutorialTapFilter(*b)) return;
        SelectBall(b);
        return;
    }
    if (target.layer == bgLayer && !DataHolder::tutorial_action) {
        if (!selectedBubbles.empty()) GameSounds::PlaySoundOneShotVol(Sound::SelectionTick, 0.2f);
        ClearHighlights(false);
    }
}

// Tells whether the tapped ball may be selected and, on an accepted guided step, also moves the
// tutorial on to its next ball.
bool BubbleManager::TutorialTapFilter(const BubbleItem& b) {
    if (DataHolder::DataLight().tutorialsSeen[0] || !tMS) return true;
    const int step = tMS->tutorialActions;
    // Due but not yet shown: nothing is added before the hand has shown the first ball.
    if (step == 0) return !DataHolder::tutorial_action;
    if (step > 3) return true;
    static constexpr TextId pieces[3] = {TutorialManager::TEXT_PIECE1, TutorialManager::TEXT_PIECE2,
                                         TutorialManager::TEXT_PIECE3};
    // Step 1 expects the first piece and points to the second; step 3 expects the third and passes
    // null, as no ball follows. A wrong ball is refused without advancing the step.
    if (!b.txt || b.txt->text != Text(pieces[step - 1])) return false;
    BubbleItem* next = step < 3 ? FindItemFromString(Text(pieces[step])) : nullptr;
    tMS->AttemptDisplayTutorial(next ? &next->object() : nullptr);
    return true;
}

void BubbleManager::SelectBall(BubbleItem* b) {
    if (tempWordCompletion) EndWordFlash();
    selectedBubbles.push_back(b);
    b->isHighlighted = 1;
    b->extraZoomed = true;
    if (wordDisplay && b->txt) wordDisplay->text += b->txt->text;
    backspaceCG->alpha = 1;
    GameSounds::PlaySoundOneShotVol(Sound::SelectionTick, 0.4f);
    // This comes last because a match empties the selection and hides the take-back button again.
    // Callers that go on using the selection must check whether it is empty.
    CheckWordCompletion();
}

// Drops the picks from this index to the end; it must not exceed the selection's size. With CA, T,
// S picked and index 1, two units are cut and CATS becomes CA.
void BubbleManager::TakeBack(size_t from) {
    size_t letters = 0;
    for (size_t k = from; k < selectedBubbles.size(); ++k) {
        BubbleItem* ball = selectedBubbles[k];
        ball->isHighlighted = -1;
        if (ball->txt) letters += text::length16(ball->txt->text);
    }
    wordDisplay->text = dropLast16(wordDisplay->text, letters);
    selectedBubbles.erase(selectedBubbles.begin() + static_cast<std::ptrdiff_t>(from), selectedBubbles.end());
    GameSounds::PlaySoundOneShotVol(Sound::SelectionTick, 0.2f);
    if (selectedBubbles.empty() && backspaceCG) backspaceCG->alpha = 0;
}

void BubbleManager::Backspace() {
    if (selectedBubbles.empty()) return;
    TakeBack(selectedBubbles.size() - 1);
}

bool BubbleManager::CheckWordCompletion() {
    std::string s;
    for (const BubbleItem* ball : selectedBubbles)
        if (ball->txt) s += ball->txt->text;
    // Found words stay in the list as empty strings to keep the indices stable, so an empty
    // selection must leave here or it would match one of them.
    if (s.empty()) return false;
    s = text::toLower(s);
    for (size_t i = 0; i < words.size(); ++i) {
        if (s != words[i]) continue;
        for (size_t k = 0; k < selectedBubbles.size(); ++k) {
            BubbleItem* ball = selectedBubbles[k];
            ball->FadeDestroy(static_cast<int>(k));
            // A ball pinned to another word leaves that word's slot free for a later pin.
            const int a = ball->magnetizedA;
            const int slot = ball->magnetizedB;
            // A ball with -1 is not pinned, and one pinned to the word just spelled keeps its
            // slot. If word 2 uses a ball pinned to word 4, slot 1, entry [4][1] is emptied after
            // both indices pass their range checks.
            if (aES && a != -1 && a != static_cast<int>(i) && a >= 0 &&
                a < static_cast<int>(aES->bISMultiArray.size()) && slot >= 0 &&
                slot < static_cast<int>(aES->bISMultiArray[static_cast<size_t>(a)].size()) &&
                aES->bISMultiArray[static_cast<size_t>(a)][static_cast<size_t>(slot)])
                aES->bISMultiArray[static_cast<size_t>(a)][static_cast<size_t>(slot)] = nullptr;
        }
        words[i].clear();
        aES->UserRevealedWord(static_cast<int>(i), true);
        ClearHighlights(true);
        CheckVictory();
        return true;
    }
    return false;
}

// A found word keeps its text on the label and starts the flash; otherwise the balls are told to
// drop their highlight and the text goes at once.
void BubbleManager::ClearHighlights(bool completedWord) {
    while (!selectedBubbles.empty()) {
        BubbleItem* ball = selectedBubbles.front();
        selectedBubbles.erase(selectedBubbles.begin());
        if (!completedWord) ball->isHighlighted = -1;
    }
    if (completedWord) {
        wordDisplay->color = wordCompletionColor;
        tempWordCompletion = true;
    } else if (wordDisplay) {
        wordDisplay->text.clear();
    }
    backspaceCG->alpha = 0;
}

void BubbleManager::CheckVictory() {
    // Null, inactive and fading balls all count as gone, so victory is scheduled without waiting
    // for the last fades to finish.
    const bool allGone = std::all_of(bIS.begin(), bIS.end(), [](const BubbleItem* ball) {
        return !ball || !ball->object().activeInHierarchy() || ball->selfFade;
    });
    if (allGone) invoke("Victory", victoryDelay);
}

// The match is exact, including case, and the earliest ball in the list wins when several carry
// the same text; null means none matched.
BubbleItem* BubbleManager::FindItemFromString(std::string_view strng) const {
    for (BubbleItem* ball : bIS)
        if (ball && !ball->ignoreMe && ball->txt && ball->txt->text == strng) return ball;
    return nullptr;
}

}  // namespace qv
