#pragma once

#include "platform/core/Component.h"

namespace qv {

/// Switches its own object off 0.1 s after each activation, so a one-shot effect (the push of
/// help B) lasts a moment and is ready for the next use. The delay is counted from the first
/// frame the object is active.
class TrigDestroy final : public Component {
public:
    TrigDestroy();
    void OnUpdate(float dt) override;
    static constexpr float lifetime = 0.1f;

private:
    void DelayedDestruction();
    bool armed_ = false;
};

}  // namespace qv
