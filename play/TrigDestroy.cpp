/*
 * The first update after activation starts a named timer; its callback clears the flag and
 * deactivates the object.
 */
#include "play/TrigDestroy.h"

#include "platform/core/Object.h"

namespace qv {

TrigDestroy::TrigDestroy() {
    bind("DelayedDestruction", [this] { DelayedDestruction(); });
}

void TrigDestroy::OnUpdate(float) {
    if (armed_) return;
    armed_ = true;
    invoke("DelayedDestruction", lifetime);
}

void TrigDestroy::DelayedDestruction() {
    armed_ = false;
    object().setActive(false);
}

}  // namespace qv
