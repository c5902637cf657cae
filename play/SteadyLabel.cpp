/*
 * Sets the label's z angle to minus the body's rotation, or to 0 without the setting or a body.
 */
#include "play/SteadyLabel.h"

#include "platform/core/Object.h"
#include "platform/physics/RigidBody2D.h"
#include "state/PlayerSettings.h"

namespace qv {

void SteadyLabel::OnAnimate(float) {
    const float turn = PlayerSettings::current().steadyLabels && body ? -body->rotation() : 0.f;
    if (object().localEuler.z != turn) object().localEuler.z = turn;
}

}  // namespace qv
