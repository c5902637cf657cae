/*
 * Holds a level's start back behind a preview card. Show fills the card, opens it through
 * PopupControls and stores two callbacks; OnUpdate then watches the popup, the keys and the timer,
 * and ends the wait through StartLevel or the decline callback. The flag waiting_ is cleared
 * before either callback runs, so a preview ends in at most one of them.
 */
#include "popups/LevelPreview.h"

#include <algorithm>

#include "menu/GameManager_MainMenu.h"
#include "platform/core/Context.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Label.h"
#include "play/BubbleManager.h"
#include "popups/PopupControls.h"
#include "state/DataHolder.h"
#include "state/Texts.h"

namespace qv {

namespace {
const Color kStarWon = Color::rgb(255, 196, 40);
const Color kStarNot = Color::rgb(214, 208, 228);
}  // namespace

LevelPreview::LevelPreview() {
    bind("StartLevel", [this] { StartLevel(); });
}

bool LevelPreview::Show(int level, std::function<void()> start, std::function<void()> decline) {
    BubbleManager* bMS = gMS ? gMS->bMS : nullptr;
    const G_SubjectData* subject = bMS ? bMS->LoadSubject(level) : nullptr;
    // Checked before anything is changed: on false no callback is stored and the card stays as it
    // was.
    if (!subject || !pc) return false;

    if (titleTMP) titleTMP->text = Text(TextId::Level) + " " + std::to_string(level + 1);
    if (subjectTMP) subjectTMP->text = subject->subject;

    const auto& completed = DataHolder::DataHeavy().levelsAndStarsCompleted;
    // The list has one entry per won level, in order, so index 4 counts as won once there are 5
    // entries.
    const bool won = level < static_cast<int>(completed.size());
    const int best = won ? completed[static_cast<size_t>(level)] : 0;
    if (starsRow) starsRow->setActive(won);
    if (notWonYet) notWonYet->setActive(!won);
    for (int k = 0; k < 3; ++k)
        if (Label* star = starTMP[static_cast<size_t>(k)]) star->color = k < best ? kStarWon : kStarNot;

    const SeriaDataLight& light = DataHolder::DataLight();
    const int charges[3] = {light.abilityA, light.abilityB, light.abilityC};
    for (size_t k = 0; k < 3; ++k) {
        const bool unlocked = static_cast<int>(completed.size()) >= DataHolder::abunlockLvls[k];
        if (helpGroup[k]) helpGroup[k]->alpha = unlocked ? 1.f : 0.45f;
        if (helpCharges[k]) {
            helpCharges[k]->text = std::to_string(std::max(0, charges[k]));
            // The parent is switched, so whatever surrounds the number goes with it.
            helpCharges[k]->object().parent()->setActive(unlocked);
        }
        if (helpLocked[k]) helpLocked[k]->setActive(!unlocked);
    }

    pc->TriggerPlay();
    start_ = std::move(start);
    decline_ = std::move(decline);
    waiting_ = true;
    // Starting from 0 also holds off the state name check in OnUpdate, which applies only past 0.2
    // s: right after the trigger the animator may still be in another state.
    elapsed_ = 0;
    if (countdownFill) {
        countdownFill->size.x = countdownWidth;
        countdownFill->localPosition.x = 0;
    }
    return true;
}

void LevelPreview::StartLevel() {
    if (!waiting_) return;
    // Cleared before TrigClose, so OnUpdate does not take the closing popup for a declined
    // preview.
    waiting_ = false;
    decline_ = nullptr;
    if (pc) pc->TrigClose();
    // Moved to a local first, so a callback that calls Show again does not overwrite the function
    // being run.
    if (auto start = std::move(start_)) start();
}

void LevelPreview::OnUpdate(float dt) {
    if (!waiting_) return;
    // Closed without starting (its close button, the back key) or covered by another popup:
    // the level waits for the player's next choice on the map.
    if (!pc || !pc->isPopupOpen || (elapsed_ > 0.2f && pc->currentPopup() != "Play")) {
        waiting_ = false;
        start_ = nullptr;
        if (auto decline = std::move(decline_)) decline();
        return;
    }
    elapsed_ += dt;
    const Input* input = scene().hasContext() ? scene().context().input : nullptr;
    if (elapsed_ >= kAutoStartSeconds || (input && (input->keyDown(Key::Return) || input->keyDown(Key::Space)))) {
        StartLevel();
        return;
    }
    if (countdownFill) {
        // Drains toward its left end.
        const float w = countdownWidth * (1 - elapsed_ / kAutoStartSeconds);
        // With a width of 300, after 1 of 3 seconds the bar is 200 wide and centred at -50, so its
        // left end stays at -150.
        countdownFill->size.x = w;
        countdownFill->localPosition.x = -(countdownWidth - w) / 2;
    }
}

void LevelPreview::checkWiring(Wiring& w) const {
    w.need(pc, "pc").need(gMS, "gMS").need(titleTMP, "titleTMP").need(subjectTMP, "subjectTMP");
    w.need(starTMP, "starTMP").need(starsRow, "starsRow").need(notWonYet, "notWonYet");
    w.need(helpGroup, "helpGroup").need(helpCharges, "helpCharges").need(helpLocked, "helpLocked");
    w.need(countdownFill, "countdownFill");
}

}  // namespace qv
