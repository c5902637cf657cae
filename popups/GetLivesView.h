#pragma once

#include "platform/core/Component.h"

namespace qv {

class Wiring;

class Label;

/// The get-lives popup's own view of the lives: the count in its heart, the out-of-lives line at
/// 0 lives, and the countdown row only while a life is missing ("Full" otherwise). The countdown
/// label itself belongs to the LifeManager.
class GetLivesView final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    Label* countTMP = nullptr;
    Label* statusTMP = nullptr;
    Object* countdownRow = nullptr;
    Label* fullTMP = nullptr;

    void OnUpdate(float dt) override;
    /// Writes the view from the light record now.
    void Refresh();
};

}  // namespace qv
