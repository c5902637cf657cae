/*
 * Redraws the lives on the loss popup each frame while its panel is scaled in, switching between
 * the countdown row and the full note by comparing the lives with the maximum.
 */
#include "popups/LossView.h"

#include "economy/LifeManager.h"
#include "platform/core/Object.h"
#include "platform/core/Wiring.h"
#include "platform/ui/Label.h"
#include "state/DataHolder.h"

namespace qv {

void LossView::OnUpdate(float) {
    // Only while the popup is on screen (its panel scaled in).
    if (object().localScale.x > 0.01f) Refresh();
}

void LossView::Refresh() {
    const int lives = DataHolder::DataLight().lives;
    countTMP->text = std::to_string(lives);
    const bool missing = lives < LifeManager::MAX_LIVES;
    if (countdownRow->activeSelf() != missing) countdownRow->setActive(missing);
    // Equal flags mean the note is in the wrong state, since it must show exactly when no life is
    // missing.
    if (fullTMP->object().activeSelf() == missing) fullTMP->object().setActive(!missing);
    if (missing) timerTMP->text = LifeManager::CountdownText(lMS->SecondsToNextLife());
}

void LossView::checkWiring(Wiring& w) const {
    w.need(lMS, "lMS").need(countTMP, "countTMP").need(countdownRow, "countdownRow");
    w.need(timerTMP, "timerTMP").need(fullTMP, "fullTMP");
}

}  // namespace qv
