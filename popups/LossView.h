#pragma once

#include "platform/core/Component.h"

namespace qv {

class Wiring;
class Label;
class LifeManager;

/// The loss popup after a quit: the lives left in its heart, the life the quit cost, and the
/// countdown to the next life, live while the popup is on screen ("Full" once every life is back).
class LossView final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    LifeManager* lMS = nullptr;
    Label* countTMP = nullptr;
    Object* countdownRow = nullptr;
    Label* timerTMP = nullptr;
    Label* fullTMP = nullptr;

    void OnUpdate(float dt) override;
    /// Writes the view from the light record and the lives' clock now.
    void Refresh();
};

}  // namespace qv
