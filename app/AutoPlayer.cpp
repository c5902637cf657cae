#include "app/AutoPlayer.h"

#include <algorithm>
#include <functional>
#include <string>

#include "economy/WheelOfFortune.h"
#include "menu/GameManager_MainMenu.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/text/Text.h"
#include "platform/ui/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Label.h"
#include "play/AbilityEffects.h"
#include "play/BubbleItem.h"
#include "play/BubbleManager.h"
#include "play/TutorialManager.h"
#include "popups/PopupControls.h"
#include "state/DataHolder.h"

namespace qv {

namespace {

bool usable(const BubbleItem* b) {
    return b && b->object().activeInHierarchy() && !b->selfFade && !b->ignoreMe && b->txt;
}

/// Balls (not in `taken`) whose labels, in order, spell `word` (lower case); empty if none.
std::vector<BubbleItem*> spell(const std::string& word, const std::vector<BubbleItem*>& balls,
                               std::vector<BubbleItem*>& taken) {
    if (word.empty()) return taken;
    for (BubbleItem* b : balls) {
        if (!usable(b) || std::find(taken.begin(), taken.end(), b) != taken.end()) continue;
        const std::string piece = text::toLower(b->txt->text);
        if (piece.empty() || word.compare(0, piece.size(), piece) != 0) continue;
        taken.push_back(b);
        std::vector<BubbleItem*> found = spell(word.substr(piece.size()), balls, taken);
        if (!found.empty()) return found;
        taken.pop_back();
    }
    return {};
}

}  // namespace

AutoPlayer::AutoPlayer(Engine& engine, Input& input, int levelsToWin, std::FILE* out)
    : engine_(engine), input_(input), toWin_(levelsToWin), out_(out) {}

int AutoPlayer::NextLevelToWin() {
    return std::min(static_cast<int>(DataHolder::DataHeavy().levelsAndStarsCompleted.size()), 999);
}

PopupControls* AutoPlayer::popups() {
    BubbleManager* bMS = DataHolder::bMS;
    return bMS && bMS->gMMS ? bMS->gMMS->pCS : nullptr;
}

bool AutoPlayer::press(const std::string& name) {
    Scene* scene = engine_.scene();
    const auto at = scene ? pressByName(*scene, name) : std::nullopt;
    if (!at) return false;
    tapAt(at->x, at->y);
    return true;
}

bool AutoPlayer::answerWheel(PopupControls& pc) {
    WheelOfFortune* wheel = pc.gMS ? pc.gMS->wOFS : nullptr;
    if (!wheel || (pc.anim && pc.anim->stateTime() < 0.4f) || wheel->isSpinning) return true;
    if (wheel->timesSpinned == 0) {
        press("Spin");
        return true;
    }
    // Paid: the same button now closes the wheel.
    if (!press("Spin")) return true;
    const int side = wheel->PrizeSide();
    const int coins = WheelOfFortune::kSideCoins[static_cast<size_t>(side)];
    if (coins > 0)
        std::fprintf(out_, "prize wheel: %d coins\n", coins);
    else
        std::fprintf(out_, "prize wheel: a charge of ability %c\n", static_cast<char>('A' + wheel->lastGiftID));
    std::fflush(out_);
    wait_ = kAfterWin;
    return true;
}

bool AutoPlayer::answerPopup() {
    PopupControls* pc = popups();
    // The day's prize wheel, opened by itself: spin it and take the prize.
    if (pc && pc->isPopupOpen && pc->currentPopup() == "WOF") return answerWheel(*pc);
    if (!pc || !pc->isPopupOpen || pc->currentPopup() != "Generic") return false;
    auto shown = [](const Animator* a) { return a && a->object().localScale.x > 0.5f; };
    // Still coming in: wait until its buttons are there to press.
    if (pc->anim && pc->anim->stateTime() < 0.4f) return true;
    if (pc->agreeAnim && pc->agreeAnim->object().parent() && pc->agreeAnim->object().parent()->activeSelf()) {
        if (!shown(pc->agreeAnim) || !press("ActionAcceptOneShotPP")) return true;
        std::fprintf(out_, "privacy prompt: accepted\n");
    } else if (shown(pc->genericNoButtonAnim)) {
        if (!press("ActionGenericNO")) return true;
        std::fprintf(out_, "rating prompt: not now\n");
    } else {
        if (!press("TrigClose")) return true;
        std::fprintf(out_, "message closed: %s\n", pc->genericHeaderTMP ? pc->genericHeaderTMP->text.c_str() : "");
    }
    std::fflush(out_);
    wait_ = kAfterWin;
    return true;
}

bool AutoPlayer::StartLevel(int level) {
    BubbleManager* bMS = DataHolder::bMS;
    if (!bMS) return false;
    const bool onMap = bMS->gMMS && bMS->gMMS->inMM;
    DataHolder::levelSelected = level;
    // What the victory panel's next and replay buttons do before the start: the win's screen goes.
    bMS->victoryUpdate = false;
    if (bMS->gMMS && bMS->gMMS->pCS && bMS->gMMS->pCS->isPopupOpen) bMS->gMMS->pCS->TrigClose();
    bMS->CustomStart();
    if (!bMS->isInvoking("DelayedStart")) return false;
    if (onMap && bMS->gMMS->menuAnim) bMS->gMMS->menuAnim->setTrigger("Close");
    return true;
}

void AutoPlayer::tapAt(float x, float y) {
    input_.pointerPressed({x, y});
    input_.pointerReleased({x, y});
}

bool AutoPlayer::tapBall(BubbleItem& ball) {
    BubbleManager* bMS = DataHolder::bMS;
    Scene* scene = engine_.scene();
    if (!bMS->cami || !scene) return false;
    const Vec3 w = ball.object().worldPosition();
    const Vec2 at = bMS->cami->worldToCanvas({w.x, w.y});
    // Only where a player could tap it: on the canvas and not behind the play screen's panels.
    if (at.x < -530 || at.x > 530 || at.y < -950 || at.y > 950) return false;
    if (const EventSystem* events = EventSystem::find(*scene); events && events->raycast(at)) return false;
    tapAt(at.x, at.y);
    return true;
}

bool AutoPlayer::followTutorial() {
    BubbleManager* bMS = DataHolder::bMS;
    TutorialManager* t = bMS->tMS;
    if (!t || (!DataHolder::tutorial_action && !DataHolder::tutorial_ability_action)) return false;
    // A tutorial is due or on screen: do what the hand asks once it shows, nothing else.
    Object* target = t->handShown() ? t->handTarget() : nullptr;
    if (!target) return true;
    // A player reads the instruction before following the hand to a new place.
    if (target != handSeenOn_) {
        handSeenOn_ = target;
        wait_ = kTutorialGap;
        return true;
    }
    if (DataHolder::tutorial_ability_action) {
        // A help's tutorial: press the help's button the hand points at.
        if (press(target->name)) {
            std::fprintf(out_, "tutorial: %s used\n", target->name.c_str());
            std::fflush(out_);
            wait_ = kTutorialGap;
        }
        return true;
    }
    if (BubbleItem* ball = target->get<BubbleItem>(); ball && usable(ball) && tapBall(*ball)) wait_ = kTutorialGap;
    return true;
}

bool AutoPlayer::plan() {
    BubbleManager* bMS = DataHolder::bMS;
    plan_.clear();
    tapped_ = 0;
    for (size_t i = 0; i < bMS->words.size(); ++i) {
        const std::string& word = bMS->words[i];
        if (word.empty()) continue;
        // The word's own pieces first, then any balls that spell it.
        std::vector<BubbleItem*> own;
        if (bMS->aES && i < bMS->aES->splitWordsMultiArr.size()) {
            for (const std::string& piece : bMS->aES->splitWordsMultiArr[i]) {
                auto it = std::find_if(bMS->bIS.begin(), bMS->bIS.end(), [&](BubbleItem* b) {
                    return usable(b) && b->txt->text == piece && std::find(own.begin(), own.end(), b) == own.end();
                });
                if (it == bMS->bIS.end()) {
                    own.clear();
                    break;
                }
                own.push_back(*it);
            }
        }
        std::vector<BubbleItem*> taken;
        plan_ = own.empty() ? spell(word, bMS->bIS, taken) : own;
        if (!plan_.empty()) return true;
    }
    return false;
}

bool AutoPlayer::useHelp() {
    BubbleManager* bMS = DataHolder::bMS;
    const AbilityEffects* aES = bMS->aES;
    if (!aES || DataHolder::gamePaused) return false;
    const SeriaDataLight& light = DataHolder::DataLight();
    const int charges[] = {light.abilityA, light.abilityB, light.abilityC};
    for (int k = 0; k < 3; ++k) {
        const Animator* button = bMS->abilAnim[static_cast<size_t>(k)];
        // Only a button that is in, not greyed out, with a charge: never the shop.
        if (helpUsed_[k] || !button || button->object().localScale.x < 0.95f || aES->greyedOut(k) || charges[k] < 1)
            continue;
        if (!press(std::string("Abil") + static_cast<char>('A' + k))) continue;
        helpUsed_[k] = true;
        helpsUsed_ += static_cast<char>('A' + k);
        return true;
    }
    return false;
}

bool AutoPlayer::beforeFrame() {
    BubbleManager* bMS = DataHolder::bMS;
    if (!bMS || phase_ == Phase::Done) return phase_ != Phase::Done;
    if (wait_ > 0) {
        --wait_;
        return true;
    }
    switch (phase_) {
        case Phase::Start: {
            // On the map: first whatever popup the game put up, as a player would answer it.
            if (answerPopup()) return true;
            if (PopupControls* pc = popups(); pc && pc->isPopupOpen) {
                // The get-lives popup at 0 lives: nothing this player can do.
                std::fprintf(out_, "level %d: no lives left\n", NextLevelToWin() + 1);
                stuck_ = true;
                phase_ = Phase::Done;
                return false;
            }
            level_ = NextLevelToWin();
            if (!StartLevel(level_)) {
                std::fprintf(out_, "level %d: cannot be started (no word data)\n", level_ + 1);
                stuck_ = true;
                phase_ = Phase::Done;
                return false;
            }
            plan_.clear();
            phase_ = Phase::Playing;
            std::fill(std::begin(helpUsed_), std::end(helpUsed_), false);
            helpsUsed_.clear();
            return true;
        }
        case Phase::Playing: {
            if (!bMS->isPlaying) {
                // Entering (the balls drop 1.5 s after the start), or won and waiting for the result.
                if (bMS->victoryUpdate && bMS->lastResult.level == level_) {
                    const auto& r = bMS->lastResult;
                    std::fprintf(out_, "level %d: %.1f s, %d stars, %d coins%s\n", level_ + 1, r.timer, r.stars,
                                 r.coins,
                                 useHelps ? (", helps " + (helpsUsed_.empty() ? "-" : helpsUsed_)).c_str() : "");
                    std::fflush(out_);
                    ++won_;
                    phase_ = won_ >= toWin_ ? Phase::Done : Phase::Won;
                    wait_ = kAfterWin;
                }
                return phase_ != Phase::Done;
            }
            if (bMS->timer > kGiveUpSeconds) {
                std::fprintf(out_, "level %d: the remaining balls do not spell the remaining words\n", level_ + 1);
                stuck_ = true;
                phase_ = Phase::Done;
                return false;
            }
            if (followTutorial()) return true;
            // Between two words, the helps that can act (their effects change what is left to tap).
            if (useHelps && bMS->selectedBubbles.empty() && (tapped_ == 0 || tapped_ >= plan_.size()) && useHelp()) {
                plan_.clear();
                wait_ = 3 * kTapGap;
                return true;
            }
            // The selection must be what this plan tapped so far; anything else is dropped first.
            const bool onPlan = bMS->selectedBubbles.size() == tapped_ &&
                                std::equal(bMS->selectedBubbles.begin(), bMS->selectedBubbles.end(), plan_.begin());
            if (!onPlan || tapped_ >= plan_.size() || !usable(plan_[tapped_])) {
                if (!bMS->selectedBubbles.empty()) {
                    if (Scene* scene = engine_.scene())
                        if (const auto at = pressByName(*scene, "Backspace")) tapAt(at->x, at->y);
                    wait_ = 2;
                    return true;
                }
                if (!plan()) return true;  // nothing to spell right now (balls still dissolving)
            }
            if (tapBall(*plan_[tapped_])) {
                ++tapped_;
                wait_ = kTapGap;
            }
            return true;
        }
        case Phase::Won:
            // On from the victory panel, as a player would; the game may send us to the map
            // instead (the rating offer, no lives), where the next level starts.
            if (!press("NextLevel")) return true;
            phase_ = Phase::Leaving;
            wait_ = 2;
            return true;
        case Phase::Leaving:
            if (bMS->gMMS && bMS->gMMS->inMM) {
                phase_ = Phase::Start;
                wait_ = kAfterWin;
            } else if (!bMS->victoryUpdate) {
                level_ = DataHolder::levelSelected;
                plan_.clear();
                phase_ = Phase::Playing;
                std::fill(std::begin(helpUsed_), std::end(helpUsed_), false);
                helpsUsed_.clear();
            }
            return true;
        case Phase::Done:
            break;
    }
    return false;
}

}  // namespace qv
