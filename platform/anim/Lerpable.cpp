/*
 * Runs up to four independent tweens on one element: position, z angle, scale and alpha. OnCreate
 * has to come first, since it caches the element and its alpha group and aims the first legs. Each
 * CustomUpdate then steps the channels whose flag is on: a step computes the next value, writes it
 * to the element and tests for arrival. On arrival the flag takes the result of turn, so a channel
 * that does not bounce switches itself off; a repeating move stays on.
 */
#include "platform/anim/Lerpable.h"

#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/ui/AlphaGroup.h"

namespace qv {

namespace {

// Distance at which a leg counts as arrived. Smoothed steps shrink as they near the target, so
// they need a tolerance to end at all. Arrival does not snap, so a stopped element may rest this
// far short.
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
    // A tiny negative angle plus 360 can round to exactly 360 in float, which has to read as 0.
    return a >= 360.f ? 0.f : a;
}

}  // namespace

template <class T>
T Lerpable::Leg<T>::next(const T& current, float dt, float speed, bool linear) {
    // Smoothed: from 0 to 100 with dt × speed = 0.1, the values run 10, 19, 27.1. Linear ignores
    // the current value and so overwrites outside changes.
    if (!linear) return lerp(current, target, dt * speed);
    percent += dt * speed;
    return lerp(from, target, percent);
}

template <class T>
bool Lerpable::Leg<T>::turn(const T& a, const T& b, bool pingPong) {
    if (!pingPong) return false;
    if (towardsA)
        begin(a, b);
    else
        begin(b, a);
    towardsA = !towardsA;
    // Without this a linear return leg would begin at its far end.
    percent = 0;
    return true;
}

void Lerpable::OnCreate() {
    rectangle = &object();
    move_.begin(movementA, movementB);
    rotate_.begin(rotationA, rotationB);
    scale_.begin(scaleA, scaleB);
    cg = object().get<AlphaGroup>();
    if (cg) alpha_.begin(cgA, cgB);
}

void Lerpable::HoldAtRest() {
    if (rectangle && scaleLerp) rectangle->localScale = scaleA;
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
    const Vec2 next = move_.next(rectangle->anchoredPosition(), dt, movementSpeed, movementLinear);
    rectangle->setAnchoredPosition(next);
    const float threshold = movementLinear ? kMoveLinearThreshold : kMoveThreshold;
    if ((next - move_.target).length() >= threshold) return;
    if (offScreenRepeat)
        rectangle->setAnchoredPosition(movementA);
    else
        moveLerp = move_.turn(movementA, movementB, movementPingPong);
}

void Lerpable::StepRotate(float dt) {
    // Smoothed: from the angle as reported (0..360), so a negative target is approached from the
    // reported side; the arrival rule below accepts target + 360.
    const float next = rotate_.next(reportedAngle(rectangle->localEuler.z), dt, rotationSpeed, rotationLinear);
    rectangle->localEuler.z = next;
    const float z = reportedAngle(next);
    const float threshold = rotationLinear ? kRotateLinearThreshold : kRotateThreshold;
    const float target = rotate_.target;
    // With target 0, a reported 359 has arrived, because 0 + 360 - 359 = 1 is under the smoothed
    // threshold of 2.
    if (std::abs(z - target) >= threshold && std::abs(target + 360.f - z) >= threshold) return;
    rotateLerp = rotate_.turn(rotationA, rotationB, rotationPingPong);
}

void Lerpable::StepScale(float dt) {
    const Vec3 next = scale_.next(rectangle->localScale, dt, scaleSpeed, scaleLinear);
    rectangle->localScale = next;
    if ((next - scale_.target).length() >= kScaleThreshold) return;
    scaleLerp = scale_.turn(scaleA, scaleB, scalePingPong);
}

void Lerpable::StepAlpha(float dt) {
    const float next = alpha_.next(cg->alpha, dt, cgSpeed, cgLinear);
    cg->alpha = next;
    if (std::abs(next - alpha_.target) >= kAlphaThreshold) return;
    cgLerp = alpha_.turn(cgA, cgB, cgPingPong);
}

}  // namespace qv
