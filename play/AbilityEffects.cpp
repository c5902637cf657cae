#include "play/AbilityEffects.h"

#include "platform/core/Object.h"
#include "play/BubbleManager.h"

namespace qv {

void AbilityEffects::OnCreate() { bMS = object().get<BubbleManager>(); }

}  // namespace qv
