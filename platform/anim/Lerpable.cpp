#include "platform/anim/Lerpable.h"

#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/ui/AlphaGroup.h"

namespace qv {

namespace {

constexpr float kMoveThreshold = 20;
constexpr float kMoveLinearThreshold = 0.1f;
constexpr float kRotateThreshold = 2;
constexpr float kRotateLinearThreshold = 0.1f;
constexpr float kScaleThreshold = 0.001f;
constexpr float kAlphaThreshold = 0.01f;

// The z angle as the engine reports it: 0 up to (not including) 360.
float reportedAngle(float degrees) {
    float a = std::fmod(degrees, 360.f);
    if (a < 0) a += 360.f;
    return a >= 360.f ? 0.f : a;
}

Vec3 toVec3(Vec2 v) { return {v.x, v.y, 0}; }

}  // namespace

void Lerpable::OnCreate() {
    rectangle = &object();
    movementTarget = movementB;
    movementLinearAntiTarget = toVec3(movementA);
    rotationTarget = rotationB;
    rotationLinearAntiTarget = rotationA;
    scaleTarget = scaleB;
    scaleLinearAntiTarget = scaleA;
    cg = object().get<AlphaGroup>();
    if (cg) {
        cgTarget = cgB;
        cgLinearAntiTarget = cgA;
    }
}

void Lerpable::CustomUpdate() {
    if (!rectangle) return;
    const float dt = scene().deltaTime();
    if (moveLerp) StepMove(dt);
    if (rotateLerp) StepRotate(dt);
    if (scaleLerp) StepScale(dt);
    // An element without a group has no alpha to fade; the channel is meant to stay off there.
    if (cgLerp && cg) StepAlpha(dt);
}

void Lerpable::StepMove(float dt) {
    const Vec2 current = rectangle->anchoredPosition();
    Vec2 next;
    if (movementLinear) {
        movementLinearPercent += dt * movementSpeed;
        next = lerp(movementLinearAntiTarget.xy(), movementTarget, movementLinearPercent);
    } else {
        next = lerp(current, movementTarget, dt * movementSpeed);
    }
    rectangle->setAnchoredPosition(next);

    const float threshold = movementLinear ? kMoveLinearThreshold : kMoveThreshold;
    if ((next - movementTarget).length() >= threshold) return;
    if (offScreenRepeat) {
        rectangle->setAnchoredPosition(movementA);
    } else if (movementPingPong) {
        if (movingTowardsA) {
            movementTarget = movementB;
            movementLinearAntiTarget = toVec3(movementA);
        } else {
            movementTarget = movementA;
            movementLinearAntiTarget = toVec3(movementB);
        }
        movingTowardsA = !movingTowardsA;
        movementLinearPercent = 0;
    } else {
        moveLerp = false;
    }
}

void Lerpable::StepRotate(float dt) {
    float next;
    if (rotationLinear) {
        rotationLinearPercent += dt * rotationSpeed;
        next = lerp(rotationLinearAntiTarget, rotationTarget, rotationLinearPercent);
    } else {
        // Smoothed: from the angle as reported (0..360), so a negative target is approached
        // from the reported side; the arrival rule below accepts target + 360.
        next = lerp(reportedAngle(rectangle->localEuler.z), rotationTarget, dt * rotationSpeed);
    }
    rectangle->localEuler.z = next;

    const float z = reportedAngle(next);
    const float threshold = rotationLinear ? kRotateLinearThreshold : kRotateThreshold;
    if (std::abs(z - rotationTarget) >= threshold && std::abs(rotationTarget + 360.f - z) >= threshold) return;
    if (rotationPingPong) {
        if (rotatingTowardsA) {
            rotationTarget = rotationB;
            rotationLinearAntiTarget = rotationA;
        } else {
            rotationTarget = rotationA;
            rotationLinearAntiTarget = rotationB;
        }
        rotatingTowardsA = !rotatingTowardsA;
        rotationLinearPercent = 0;
    } else {
        rotateLerp = false;
    }
}

void Lerpable::StepScale(float dt) {
    Vec3 next;
    if (scaleLinear) {
        scaleLinearPercent += dt * scaleSpeed;
        next = lerp(scaleLinearAntiTarget, scaleTarget, scaleLinearPercent);
    } else {
        next = lerp(rectangle->localScale, scaleTarget, dt * scaleSpeed);
    }
    rectangle->localScale = next;

    if ((next - scaleTarget).length() >= kScaleThreshold) return;
    if (scalePingPong) {
        if (scalingTowardsA) {
            scaleTarget = scaleB;
            scaleLinearAntiTarget = scaleA;
        } else {
            scaleTarget = scaleA;
            scaleLinearAntiTarget = scaleB;
        }
        scalingTowardsA = !scalingTowardsA;
        scaleLinearPercent = 0;
    } else {
        scaleLerp = false;
    }
}

void Lerpable::StepAlpha(float dt) {
    float next;
    if (cgLinear) {
        cgLinearPercent += dt * cgSpeed;
        next = lerp(cgLinearAntiTarget, cgTarget, cgLinearPercent);
    } else {
        next = lerp(cg->alpha, cgTarget, dt * cgSpeed);
    }
    cg->alpha = next;

    if (std::abs(next - cgTarget) >= kAlphaThreshold) return;
    if (cgPingPong) {
        if (cgTowardsA) {
            cgTarget = cgB;
            cgLinearAntiTarget = cgA;
        } else {
            cgTarget = cgA;
            cgLinearAntiTarget = cgB;
        }
        cgTowardsA = !cgTowardsA;
        cgLinearPercent = 0;
    } else {
        cgLerp = false;
    }
}

}  // namespace qv
