#include "popups/GetLivesView.h"

#include "platform/core/Object.h"
#include "platform/core/Wiring.h"
#include "platform/ui/Label.h"
#include "state/DataHolder.h"
#include "state/Texts.h"

namespace qv {

void GetLivesView::OnUpdate(float) {
    // Only while the popup is on screen (its panel scaled in); the rest of the time it is idle.
    if (object().localScale.x > 0.01f) Refresh();
}

void GetLivesView::Refresh() {
    const int lives = DataHolder::DataLight().lives;
    countTMP->text = std::to_string(lives);
    statusTMP->text = lives <= 0 ? Text(TextId::OutOfLives) : "";
    const bool missing = lives < 20;
    if (countdownRow && countdownRow->activeSelf() != missing) countdownRow->setActive(missing);
    if (fullTMP && fullTMP->object().activeSelf() == missing) fullTMP->object().setActive(!missing);
}

void GetLivesView::checkWiring(Wiring& w) const {
    w.need(countTMP, "countTMP");
    w.need(statusTMP, "statusTMP");
    w.need(countdownRow, "countdownRow");
    w.need(fullTMP, "fullTMP");
}

}  // namespace qv
