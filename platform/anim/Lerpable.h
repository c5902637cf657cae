#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

class AlphaGroup;

/// A small tween for interface elements: moves the element between two anchored positions,
/// turns it between two angles, scales it between two sizes and fades its alpha group between
/// two alphas. Each channel runs on its own, smoothed (a share of the remaining distance per
/// frame) or linear (a leg lasts 1 / speed seconds), and bounces between its ends, stops at
/// the far end, or (movement only) jumps back to A and runs again.
///
/// It has no per-frame hook: its owner calls CustomUpdate once a frame. Set the fields before
/// the object is created in the scene; the first leg of every channel (A -> B) is taken then.
class Lerpable final : public Component {
public:
    // --- move (anchored position) ----------------------------------------------------------
    bool moveLerp = false;
    float movementSpeed = 0;
    Vec2 movementA{};
    Vec2 movementB{};
    bool movementPingPong = true;
    bool movementLinear = false;
    /// On arrival put the element back at A and run the same leg again.
    bool offScreenRepeat = false;

    // --- rotate (local z angle, degrees) ---------------------------------------------------
    bool rotateLerp = false;
    float rotationSpeed = 0;
    float rotationA = 0;
    float rotationB = 0;
    bool rotationPingPong = true;
    bool rotationLinear = false;

    // --- scale (local scale) ---------------------------------------------------------------
    bool scaleLerp = false;
    float scaleSpeed = 0;
    Vec3 scaleA{};
    Vec3 scaleB{};
    bool scalePingPong = true;
    bool scaleLinear = false;

    // --- alpha (the element's alpha group; leave off when it has none) ----------------------
    bool cgLerp = false;
    float cgSpeed = 0;
    float cgA = 0;
    float cgB = 0;
    bool cgPingPong = true;
    bool cgLinear = false;

    /// Only an ornament (a breathing halo): where the player asks for reduced motion, its owner
    /// holds it at rest instead of stepping it.
    bool decorative = false;

    void OnCreate() override;
    /// Puts the scale channel at its A (the size at rest) without stepping it.
    void HoldAtRest();
    /// Advances the four channels once, in the order move, rotate, scale, alpha, by the
    /// scene's frame time.
    void CustomUpdate();

private:
    /// The running leg of one channel: where it heads, where a linear leg started and how far
    /// it has come, and which end it heads for.
    template <class T>
    struct Leg {
        T target{};
        T from{};
        float percent = 0;
        bool towardsA = false;

        void begin(const T& a, const T& b) {
            from = a;
            target = b;
        }
        /// The next value: a share dt × speed of the remaining way (smoothed), or dt × speed more
        /// of the whole leg (linear).
        T next(const T& current, float dt, float speed, bool linear);
        /// At the end of a leg: turns round and returns true when the channel bounces; false
        /// when it stops there.
        bool turn(const T& a, const T& b, bool pingPong);
    };

    void StepMove(float dt);
    void StepRotate(float dt);
    void StepScale(float dt);
    void StepAlpha(float dt);

    Object* rectangle = nullptr;
    AlphaGroup* cg = nullptr;

    Leg<Vec2> move_;
    Leg<float> rotate_;
    Leg<Vec3> scale_;
    Leg<float> alpha_;
};

}  // namespace qv
