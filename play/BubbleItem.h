#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

class Wiring;

class RigidBody2D;
class Label;
class SpriteRenderer;
class Object;

/// One letter ball: its select / release / dissolve animations, stepped by the play-field
/// controller (balls have no per-frame hook of their own), and its impact sound.
class BubbleItem final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    BubbleItem();

    RigidBody2D* rd = nullptr;
    Label* txt = nullptr;
    /// Scale at rest, while selected (x 1.2) and at the overshoot (x 1.24). zoomedSize is
    /// overwritten with the current scale when the ball starts to dissolve.
    Vec3 startSize{1, 1, 1};
    Vec3 zoomedSize{1.2f, 1.2f, 1.2f};
    Vec3 extraZoomedSize{1.24f, 1.24f, 1.24f};
    /// Animation state: 1 selecting, -1 releasing, 0 idle.
    int isHighlighted = 0;
    /// Shown on a ball whose piece begins a word once that start is revealed.
    Object* startBall = nullptr;
    /// The selection highlight; its colour fades between transparent and opaque white.
    SpriteRenderer* selectedBall = nullptr;
    /// The pinned word's number badge (a disc in the word's colour with its number); off while
    /// the ball is not pinned.
    Object* wordBadge = nullptr;

private:
    float percent = 0;
    static constexpr float speed = 10;
    static constexpr float speedStepB = 4;

public:
    /// Word (and piece slot) an ability pinned this ball to; -1 when none.
    int magnetizedA = -1;
    int magnetizedB = -1;
    /// The select animation is in its overshoot phase.
    bool extraZoomed = false;
    /// Dissolving because its word was spelled.
    bool selfFade = false;

private:
    static constexpr float speedFade = 4;
    float fadePercent = 0;
    int psSimpleIndex = 0;

public:
    /// Taken out of play (merged away): taps and searches skip it.
    bool ignoreMe = false;

private:
    bool delaySoundsEffects = false;

public:
    /// The ball's frame: upright pull, select / release animation, dissolving. Nothing while
    /// the ball is inactive.
    void CustomUpdate(float dt);
    /// Back to rest: idle, no highlight, dynamic body, collider on, in play.
    void Reset();
    void Highlight(int value);
    /// Starts dissolving; psSimpleID is the ball's position in the spelled word (its burst).
    void FadeDestroy(int psSimpleID);
    /// Impact sound, at most one every 0.2 s and only for contacts faster than 2 units/s.
    void OnCollisionStart(const Collision& c) override;

    // Read-only views for the report and tests.
    float selectPercent() const { return percent; }
    float dissolvePercent() const { return fadePercent; }
    bool soundsDelayed() const { return delaySoundsEffects; }

private:
    void AllowSoundEffects() { delaySoundsEffects = false; }
    void setScale(Vec3 s);
    void setHighlight(Color c);
};

}  // namespace qv
