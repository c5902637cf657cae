#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Random.h"
#include "platform/render/Graphic.h"

namespace qv {

/// A small particle system: bursts (Play emits `burstCount` at once) and continuous emission
/// (`rate` per second while playing, for `looping` effects such as fog or fireflies). Particles
/// live in the space of the emitter's root (they stay where they were born when the emitter
/// moves), fall with `gravity`, shrink and fade over their life. Stepped in the scene's
/// animation phase; drawn as circles, soft dots, stars or sparks.
class ParticleEmitter final : public Graphic {
public:
    enum class Look { Dot, SoftDot, Star, Spark, Bird, Cloud };

    // --- settings ------------------------------------------------------------------------------
    Look look = Look::Dot;
    int burstCount = 20;
    float rate = 0;  // particles per second while playing (0: bursts only)
    bool looping = false;
    float duration = 1;  // seconds a non-looping emitter keeps emitting at `rate`
    int maxParticles = 200;
    float lifetimeMin = 0.5f, lifetimeMax = 1.0f;
    float speedMin = 1, speedMax = 3;  // units per second, in a random direction within `spreadDegrees`
    float directionDegrees = 90;       // 90 = up
    float spreadDegrees = 360;
    float sizeMin = 0.1f, sizeMax = 0.2f;  // diameter in root units
    float endSizeFactor = 0;               // size at the end of life, as a factor of the start size
    Vec2 gravity{0, 0};                    // root units per second squared
    Vec2 emitBox{0, 0};                    // particles start anywhere in this box around the emitter
    float drag = 0;                        // velocity lost per second, as a fraction
    Color startColor{1, 1, 1, 1};
    float colorJitter = 0;  // each particle's colour varies by up to this much per channel
    float fadeIn = 0;       // share of the life spent fading in
    float fadeOut = 0.4f;   // share of the life spent fading out
    float wobble = 0;       // sideways sway (fireflies, birds)

    // --- control -------------------------------------------------------------------------------
    /// Starts the effect. A burst played while the player asks for reduced motion is softened:
    /// a third of burstCount (at least one), at kSoftSpeed of the speed.
    void Play();
    static constexpr float kSoftSpeed = 0.5f;
    void Stop() { playing_ = false; }
    void Clear() { particles_.clear(); }
    /// Emits n particles now, whether playing or not.
    void Emit(int n);
    bool isPlaying() const { return playing_; }
    bool isAlive() const { return playing_ || !particles_.empty(); }
    size_t particleCount() const { return particles_.size(); }
    /// Seeds the emitter's own random source (particles never draw from the game's, so the
    /// game's random sequence does not depend on what effects showed).
    void seed(uint32_t s) { rng_.seed(s); }

    void OnAnimate(float dt) override;
    void draw(Painter& painter, const Affine& toCanvas, float alpha) override;
    bool hitTest(Vec2) const override { return false; }

private:
    struct Particle {
        Vec2 pos, vel;
        float age = 0, life = 1, size = 0.1f, phase = 0;
        Color color;
    };
    float uniform(float lo, float hi);
    std::vector<Particle> particles_;
    Random rng_{12345};
    bool playing_ = false;
    float playTime_ = 0;
    float emitDebt_ = 0;
    float speedScale_ = 1;
};

}  // namespace qv
