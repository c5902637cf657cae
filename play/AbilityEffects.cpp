/*
 * Carries out the three helps on tables that run in parallel: a word has the same index in each,
 * and a piece shares its index with its slot. A use goes through SelecteAbility, which takes the
 * charge and calls one trigger; the trigger scans the words from a random start, finds matching
 * balls in the manager's list and updates balls and tables together. Afterwards the tables decide
 * which buttons grey out. OnCreate has to run before the helps are used, because they reach the
 * balls, effects and buttons through the manager it looks up.
 */
#include "play/AbilityEffects.h"

#include <algorithm>

#include "economy/TransactionDisplay.h"
#include "platform/anim/Animator.h"
#include "platform/core/Context.h"
#include "platform/core/Layers.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/text/Text.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/ParticleEmitter.h"
#include "play/BallPalette.h"
#include "play/BubbleItem.h"
#include "play/BubbleManager.h"
#include "play/BubblePrefab.h"
#include "popups/PopupControls.h"
#include "services/GameSounds.h"
#include "state/DataHolder.h"
#include "state/PlayerSettings.h"

namespace qv {

namespace {
constexpr float kGreyAlpha = 0.75f;

// Null is accepted, so an empty slot can be tested directly. A ball merged away by C can still be
// active while it shrinks; `ignoreMe` is what takes it out of play.
bool inPlay(const BubbleItem* b) { return b && b->object().activeInHierarchy() && !b->selfFade && !b->ignoreMe; }

/// The text with its first UTF-16 unit upper-cased (one-to-one mapping, so it still matches
/// its word in lower case).
std::string capitalizeFirst(const std::string& s) {
    if (s.empty()) return s;
    return text::toUpper(text::substr16(s, 0, 1)) + text::substr16(s, 1);
}
}  // namespace

AbilityEffects::AbilityEffects() {
    // AbilBTrigger schedules this call by its name, so the two strings must match.
    bind("ResetLayers", [this] { ResetLayers(); });
}

void AbilityEffects::OnCreate() {
    bMS = object().get<BubbleManager>();
    nameLayerDefault = Layers::NameToLayer("Default");
    nameLayerAffected = Layers::NameToLayer("Affected");
}

// Callers use the result as an index, so `count` must be above zero. Without a random source the
// answer is 0, and the scans start at the first word.
int AbilityEffects::RandomIndex(int count) {
    Random* random = scene().hasContext() ? scene().context().random : nullptr;
    return random ? random->range(0, count) : 0;
}

// --- greying out ------------------------------------------------------------------------------------

void AbilityEffects::GreyOut(int k) {
    // `interactable` doubles as the stored state that greyedOut reads back. A button without an
    // AlphaGroup stays unchanged and is reported as not greyed out.
    Animator* button = bMS->abilAnim[static_cast<size_t>(k)];
    if (auto* group = button->object().get<AlphaGroup>()) {
        group->interactable = false;
        group->alpha = kGreyAlpha;
    }
}

bool AbilityEffects::greyedOut(int k) const {
    if (k < 0 || k > 2) return false;
    const AlphaGroup* group = bMS->abilAnim[static_cast<size_t>(k)]->object().get<AlphaGroup>();
    return group && !group->interactable;
}

// A null slot is a piece not yet pinned, so one in an unfinished word keeps the button alive.
// Finished words are skipped because UserRevealedWord empties slots of theirs, which would
// otherwise look like work left for A.
void AbilityEffects::CheckIfAbilAClickable() {
    for (size_t w = 0; w < bISMultiArray.size(); ++w) {
        if (w < wordsCompleted.size() && wordsCompleted[w]) continue;
        if (std::find(bISMultiArray[w].begin(), bISMultiArray[w].end(), nullptr) != bISMultiArray[w].end()) return;
    }
    GreyOut(0);
}

void AbilityEffects::CheckIfAbilCClickable() {
    if (!canJoin()) GreyOut(2);
}

bool AbilityEffects::canJoin() const {
    // Before the balls are in (the button's entry comes first), a word of two or more pieces
    // will have its balls.
    if (!bMS->isPlaying) {
        for (size_t w = 0; w < splitWordsMultiArr.size(); ++w)
            if (!(w < wordsCompleted.size() && wordsCompleted[w]) && splitWordsMultiArr[w].size() >= 2) return true;
        return false;
    }
    // Once play has started the pieces alone are not enough: both balls of a pair must be found,
    // so a word whose neighbouring balls are gone does not count.
    for (size_t w = 0; w < splitWordsMultiArr.size(); ++w)
        if (!(w < wordsCompleted.size() && wordsCompleted[w]) && !JoinablePairs(w).empty()) return true;
    return false;
}

// --- using a help -----------------------------------------------------------------------------------

void AbilityEffects::SelecteAbility(int index) {
    if (!bMS->isPlaying || index < 0 || index > 2) return;
    SeriaDataLight& light = DataHolder::DataLight();
    const auto& seen = light.tutorialsSeen;
    // During B's tutorial only B, and during C's only C; A's comes before the others unlock.
    if (index == 0 && DataHolder::tutorial_ability_action && seen[1]) return;
    if (index == 1 && DataHolder::tutorial_ability_action && seen[2]) return;

    // This is a reference into the stored data, so the decrement below changes the player's real
    // stock.
    int& charges = index == 0 ? light.abilityA : index == 1 ? light.abilityB : light.abilityC;
    if (charges <= 0) {
        bMS->InGameCandyShopActivation();
        return;
    }
    // C is tested before the charge is taken, since balls may have left play since the button was
    // last checked.
    if (index == 2 && !canJoin()) {
        // Nothing to join: the button greys out and the charge stays.
        GreyOut(2);
        return;
    }
    charges -= 1;
    bMS->tDS->UpdateEffects();
    switch (index) {
        case 0:
            AbilATrigger();
            GameSounds::PlaySoundOneShotVol(Sound::AbilityAWhoosh, 0.8f);
            GameSounds::PlaySoundOneShotVol(Sound::AbilityATwinkle, 0.4f);
            break;
        case 1:
            AbilBTrigger();
            GameSounds::PlaySoundOneShotVol(Sound::AbilityBPush, 0.5f);
            break;
        default:
            AbilCTrigger();
            GameSounds::PlaySoundOneShotVol(Sound::AbilityCMerge, 1.f);
            break;
    }
    // Flag index + 1 belongs to help `index`: 1 for A, 2 for B, 3 for C. The first use of a help
    // therefore ends its tutorial, and later uses skip this.
    if (!seen[static_cast<size_t>(index) + 1]) EndTutorial();
    // Saving comes last so that the spent charge and a tutorial flag set by EndTutorial are
    // written together.
    DataHolder::SaveLightData(false);
}

// A set handler takes over completely. Otherwise the lowest unset flag among the first four is
// set, so they fill in order: true, true, false, false becomes true, true, true, false.
void AbilityEffects::EndTutorial() {
    if (tutorialCompleted) {
        tutorialCompleted();
        return;
    }
    auto& seen = DataHolder::DataLight().tutorialsSeen;
    for (size_t i = 0; i < 4; ++i)
        if (!seen[i]) {
            seen[i] = true;
            break;
        }
    DataHolder::tutorial_action = false;
    DataHolder::tutorial_ability_action = false;
}

void AbilityEffects::UserRevealedWord(int index, bool userCompetedWord) {
    if (index < 0 || static_cast<size_t>(index) >= wordsRevealed.size()) return;
    const size_t i = static_cast<size_t>(index);
    wordsRevealed[i] = true;
    // B has nothing left once every word is revealed, and spelling a word counts as revealing it.
    if (std::all_of(wordsRevealed.begin(), wordsRevealed.end(), [](bool r) { return r; })) GreyOut(1);
    // B passes false here, but it picks only unrevealed words, and spelling sets both flags, so a
    // word spelled through this method is not reopened by B.
    if (i < wordsCompleted.size()) wordsCompleted[i] = userCompetedWord;
    if (userCompetedWord && i < bISMultiArray.size())
        for (BubbleItem*& slot : bISMultiArray[i])
            if (slot && slot->object().activeInHierarchy()) slot = nullptr;
    // Both checks read the completion flags and the slots, so they must follow the updates above.
    CheckIfAbilAClickable();
    CheckIfAbilCClickable();
}

// --- the balls --------------------------------------------------------------------------------------

Color AbilityEffects::wordColor(int word) const {
    // The index wraps at the palette's size: with seven colours, word 7 gets the colour of word 0.
    // `word` must not be negative.
    const size_t w = static_cast<size_t>(word);
    if (PlayerSettings::current().highContrast) {
        const auto& words = BallPalette::highContrast().words;
        return words[w % words.size()];
    }
    return eleColors[w % eleColors.size()];
}

BubbleItem* AbilityEffects::GetBubbleItemWithText(const std::string& spltwrd, const BubbleItem* skip) const {
    // Both sides are lowered because B capitalises a ball's label without changing the stored
    // piece; an exact comparison would miss that ball afterwards.
    const std::string want = text::toLower(spltwrd);
    for (BubbleItem* b : bMS->bIS)
        if (b != skip && inPlay(b) && b->magnetizedA == -1 && b->txt && text::toLower(b->txt->text) == want) return b;
    return nullptr;
}

// Marks only the ball, with its word in magnetizedA and its slot in magnetizedB. The caller must
// store the ball in the matching entry of bISMultiArray, or the two sides disagree.
void AbilityEffects::Pin(BubbleItem& ball, int word, int slot) {
    ball.magnetizedA = word;
    ball.magnetizedB = slot;
    const Color c = wordColor(word);
    if (ball.txt) {
        ball.txt->color = c;
        bMS->tmpMatStroke.applyTo(*ball.txt);
    }
    BubblePrefab::SetWordBadge(ball, word, c);
}

void AbilityEffects::PlaceEffect(ParticleEmitter* effect, const BubbleItem& ball) {
    if (!effect) return;
    // The parent is moved rather than the emitter, so sibling emitters of the same effect come
    // along. Without a parent the effect plays where it already stands.
    if (Object* holder = effect->object().parent()) {
        holder->localScale = ball.object().localScale;
        holder->setWorldPosition(ball.object().worldPosition());
    }
    effect->Play();
}

// Returns a ball that is active but not yet in the manager's list; the caller adds it there. The
// result is null when there is no spawn point.
BubbleItem* AbilityEffects::CreateNewBall(const std::string& targetTxt, bool capitalized, int magnetizedA,
                                          int magnetizedB) {
    Object* anchor = bMS->spawnPoint;
    if (!anchor) return nullptr;
    BubbleItem* item = nullptr;
    // Inactive balls under the spawn point serve as a pool, and a new one is made only when none
    // is free. A reused ball still has its old motion, label, pin and badge, which is why each is
    // set again below.
    for (Object* child : anchor->children())
        if (!child->activeSelf())
            if ((item = child->get<BubbleItem>())) break;
    if (!item) {
        item = &BubblePrefab::Instantiate(*bMS->bubbleTemplate, *anchor, *bMS->physics);
    }
    Object& ball = item->object();
    ball.setWorldPosition(anchor->worldPosition());
    Random* random = scene().hasContext() ? scene().context().random : nullptr;
    const float jitter = bMS->calmBoard ? BubbleManager::calmJitter : 1.f;
    ball.localEuler.z = random ? jitter * random->range(-19.f, 19.f) : 0.f;
    // New balls belong to the layer that B's push moves.
    ball.layer = nameLayerAffected;
    if (item->rd) {
        item->rd->setVelocity({0, 0});
        item->rd->setAngularVelocity(0);
    }
    if (item->txt) item->txt->text = targetTxt;
    BubblePrefab::Dress(*item, targetTxt);
    BubblePrefab::SetCalm(*item, bMS->calmBoard);
    if (item->startBall) item->startBall->setActive(capitalized);
    if (magnetizedA >= 0) {
        Pin(*item, magnetizedA, magnetizedB);
    } else {
        item->magnetizedA = -1;
        item->magnetizedB = -1;
        if (item->txt) {
            item->txt->color = Color{1, 1, 1, 1};
            bMS->tmpMatDefault.applyTo(*item->txt);
        }
        BubblePrefab::SetWordBadge(*item, -1);
    }
    const int len = static_cast<int>(text::length16(targetTxt));
    // Longer labels get bigger balls. Five UTF-16 units give b = 3 * 0.13 = 0.39, so the scale is
    // 1.34 to 1.47 times the template's; one or two units give b = 0 and 0.95 to 1.08.
    const float b = len >= 3 ? static_cast<float>(len - 2) * 0.13f : 0.f;
    const Vec3 templateScale = bMS->bubbleTemplate ? bMS->bubbleTemplate->localScale : Vec3{1, 1, 1};
    ball.localScale = templateScale * (random ? random->range(b + 0.95f, b + 1.08f) : b + 1.f);
    // The zoom sizes derive from this one, so the random scale must be settled first.
    item->startSize = ball.localScale;
    item->zoomedSize = item->startSize * 1.2f;
    item->extraZoomedSize = item->startSize * 1.24f;
    item->Reset();
    // Switched on last, so the ball appears already labelled, coloured and sized. Being active
    // also keeps it from being picked from the pool again.
    ball.setActive(true);
    return item;
}

// --- A: colour a word ------------------------------------------------------------------------------

void AbilityEffects::AbilATrigger() {
    const int n = static_cast<int>(bISMultiArray.size());
    if (n > 0) {
        const int r = RandomIndex(n);
        int target = -1;
        // The scan wraps around so that each word is tried once: with n = 4 and r = 2 the order is
        // 2, 3, 0, 1. It stops at the first unfinished word that has an empty slot.
        for (int v = 0; v < n && target < 0; ++v) {
            const size_t w = static_cast<size_t>((r + v) % n);
            if (w < wordsCompleted.size() && wordsCompleted[w]) continue;
            if (std::find(bISMultiArray[w].begin(), bISMultiArray[w].end(), nullptr) != bISMultiArray[w].end())
                target = static_cast<int>(w);
        }
        if (target >= 0) {
            const size_t t = static_cast<size_t>(target);
            // Counts the balls pinned by this use, not the slots, so filled slots use up no burst
            // effect. Balls beyond the last burst are pinned without one.
            size_t j = 0;
            for (size_t s = 0; s < bISMultiArray[t].size(); ++s) {
                if (bISMultiArray[t][s]) continue;
                BubbleItem* ball = GetBubbleItemWithText(splitWordsMultiArr[t][s]);
                // A piece without a free ball leaves its slot null, so a later use of A can still
                // fill it.
                if (!ball) continue;
                bISMultiArray[t][s] = ball;
                // Pinning right away hides the ball from the next look-up, so a word with two
                // equal pieces gets two different balls.
                Pin(*ball, target, static_cast<int>(s));
                if (j < bMS->psElectricBurst.size()) {
                    ParticleEmitter* burst = bMS->psElectricBurst[j];
                    if (burst) {
                        // Every system of the effect sparks in the word's colour.
                        const Color c = wordColor(target);
                        if (Object* holder = burst->object().parent())
                            for (Object* part : holder->children())
                                if (auto* ps = part->get<ParticleEmitter>()) ps->startColor = c;
                        burst->startColor = c;
                        PlaceEffect(burst, *ball);
                    }
                }
                if (ball->rd) ball->rd->setVelocity({0, 0});
                ++j;
            }
        }
    }
    CheckIfAbilAClickable();
}

// --- B: reveal a word's start -----------------------------------------------------------------------

void AbilityEffects::AbilBTrigger() {
    const int n = static_cast<int>(splitWordsMultiArr.size());
    if (n == 0) return;
    const int r = RandomIndex(n);
    for (int v = 0; v < n; ++v) {
        const size_t w = static_cast<size_t>((r + v) % n);
        if (w < wordsRevealed.size() && wordsRevealed[w]) continue;
        if (splitWordsMultiArr[w].empty()) continue;
        const std::string& first = splitWordsMultiArr[w][0];
        BubbleItem* start = nullptr;
        // Unlike GetBubbleItemWithText, this compares labels exactly and accepts pinned balls. An
        // active start marker means the ball already opens a word, so it is passed over.
        for (BubbleItem* b : bMS->bIS)
            if (inPlay(b) && b->startBall && !b->startBall->activeSelf() && b->txt && b->txt->text == first) {
                start = b;
                break;
            }
        // Without a fitting ball the word stays unrevealed and the next one is tried; nothing has
        // been changed yet.
        if (!start) continue;

        start->txt->text = capitalizeFirst(start->txt->text);
        start->startBall->setActive(true);
        UserRevealedWord(static_cast<int>(w), false);
        // The push acts on the layer "Affected", so the start ball has to leave it before the
        // effector is switched on, or it would be blown away too.
        start->object().layer = nameLayerDefault;
        objToResetLayers.push_back(&start->object());
        if (explosionEffector) {
            explosionEffector->setWorldPosition(start->object().worldPosition());
            explosionEffector->setActive(true);
        }
        PlaceEffect(bMS->psStarBurst, *start);
        if (start->rd) start->rd->setVelocity({0, 0});
        // The delay outlasts the 0.1 s push, so the ball rejoins its layer only when the push is
        // over.
        invoke("ResetLayers", 0.2f);
        return;
    }
}

// Each use of B queues one ball and schedules one call with the same delay, so taking the oldest
// entry matches each call to its own ball.
void AbilityEffects::ResetLayers() {
    if (objToResetLayers.empty()) return;
    objToResetLayers.front()->layer = nameLayerAffected;
    objToResetLayers.pop_front();
}

// --- C: join two pieces -------------------------------------------------------------------------------

std::pair<BubbleItem*, BubbleItem*> AbilityEffects::PairBalls(size_t w, size_t idx) const {
    // Requires w to be valid in both tables and piece idx + 1 to exist; JoinablePairs checks this
    // for its callers.
    const auto& pieces = splitWordsMultiArr[w];
    const auto& slots = bISMultiArray[w];
    // A ball pinned to the slot is the one; otherwise a free ball with that piece. The second
    // look-up skips the first ball, so two equal neighbouring pieces take two balls.
    BubbleItem* first = idx < slots.size() && inPlay(slots[idx]) ? slots[idx] : GetBubbleItemWithText(pieces[idx]);
    BubbleItem* second = idx + 1 < slots.size() && inPlay(slots[idx + 1])
                             ? slots[idx + 1]
                             : GetBubbleItemWithText(pieces[idx + 1], first);
    // The skip covers only the look-up; this also catches two slots that hold the same ball.
    if (second == first) second = nullptr;
    return {first, second};
}

std::vector<size_t> AbilityEffects::JoinablePairs(size_t w) const {
    std::vector<size_t> pairs;
    if (w >= splitWordsMultiArr.size() || w >= bISMultiArray.size()) return pairs;
    const size_t n = splitWordsMultiArr[w].size();
    // Written as idx + 1 < n because n - 1 would wrap around for a word without pieces. Three
    // pieces give the candidates 0 and 1.
    for (size_t idx = 0; idx + 1 < n; ++idx) {
        const auto [a, b] = PairBalls(w, idx);
        if (a && b) pairs.push_back(idx);
    }
    return pairs;
}

void AbilityEffects::AbilCTrigger() {
    const int n = static_cast<int>(splitWordsMultiArr.size());
    if (n == 0) return;
    const int r = RandomIndex(n);
    int target = -1;
    std::vector<size_t> pairs;
    // The word is picked first and the pair second, so a word with many pairs is not favoured for
    // having them.
    for (int v = 0; v < n && target < 0; ++v) {
        const size_t w = static_cast<size_t>((r + v) % n);
        if (w < wordsCompleted.size() && wordsCompleted[w]) continue;
        pairs = JoinablePairs(w);
        if (!pairs.empty()) target = static_cast<int>(w);
    }
    if (target < 0) {
        CheckIfAbilCClickable();
        return;
    }
    const size_t w = static_cast<size_t>(target);
    bMS->ClearHighlights(false);

    const size_t idx = pairs[static_cast<size_t>(RandomIndex(static_cast<int>(pairs.size())))];
    auto& pieces = splitWordsMultiArr[w];
    auto& slots = bISMultiArray[w];
    // Repeats the look-up by which JoinablePairs accepted this pair, which is why both balls are
    // used below without a null test.
    const auto [first, second] = PairBalls(w, idx);

    // The capital and the start marker pass to the new ball only when the join includes the word's
    // first piece and that start is known.
    const bool capitalized = idx == 0 && wordsRevealed[w];
    std::string str0 = pieces[idx];
    if (capitalized) str0 = capitalizeFirst(str0);
    const std::string joined = str0 + pieces[idx + 1];

    PlaceEffect(bMS->psAbsorb[0], *first);
    PlaceEffect(bMS->psAbsorb[1], *second);

    // The join is pinned when either ball was pinned to this word.
    const bool pinned = first->magnetizedA == target || second->magnetizedA == target;
    // The two old balls are still active here, so the pool search cannot hand one of them back as
    // the new ball.
    BubbleItem* ball = CreateNewBall(joined, capitalized, pinned ? target : -1, pinned ? static_cast<int>(idx) : -1);

    // Pieces and slots shrink together. Joining index 1 of "un", "der", "stand" leaves "un",
    // "derstand" and two slots; erasing from only one table would shift every later piece against
    // its slot.
    pieces[idx] = joined;
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(idx) + 1);
    // An unpinned join leaves the slot empty, so A can still pin the new ball.
    slots[idx] = pinned ? ball : nullptr;
    slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(idx) + 1);
    // Pinned balls of the later slots moved down one: their slot numbers follow.
    for (size_t s = idx + 1; s < slots.size(); ++s)
        if (slots[s]) slots[s]->magnetizedB = static_cast<int>(s);

    // The old balls leave the list and go to `shrinkables` while their objects stay active. Motion
    // and collider are switched off so they no longer push others, and clearing the pin drops
    // their claim on a slot.
    for (BubbleItem* old : {first, second}) {
        bMS->bIS.erase(std::remove(bMS->bIS.begin(), bMS->bIS.end(), old), bMS->bIS.end());
        bMS->shrinkables.push_back(&old->object());
        if (old->rd) {
            old->rd->setVelocity({0, 0});
            old->rd->setKinematic(true);
        }
        if (auto* circle = old->object().get<CircleCollider2D>()) circle->enabled = false;
        old->ignoreMe = true;
        old->magnetizedA = -1;
        old->magnetizedB = -1;
    }
    if (ball) bMS->bIS.push_back(ball);
    // The join may have used up the last pair, so C's button is checked again with the new ball
    // already listed.
    CheckIfAbilCClickable();
}

void AbilityEffects::checkWiring(Wiring& w) const {
    // bMS is null until OnCreate has run, so the same look-up stands in for it.
    w.need(bMS ? bMS : object().get<BubbleManager>(), "bMS");  // taken from this object
    w.need(explosionEffector, "explosionEffector");
}

}  // namespace qv
