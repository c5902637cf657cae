#pragma once

#include "platform/core/Component.h"

namespace qv {

class RigidBody2D;

/// Keeps a ball's label upright while the ball rolls, when the player asks for steady labels:
/// after the physics step has turned the ball, the label turns back by as much. Only the
/// picture changes; the body and its contacts are the physics' own.
class SteadyLabel final : public Component {
public:
    RigidBody2D* body = nullptr;
    void OnAnimate(float dt) override;
};

}  // namespace qv
