/*
 * Spawns simple particles, moves them and paints them as small vector shapes. Play starts a run
 * and may emit a burst at once; OnAnimate then turns the rate into whole particles, and ages,
 * moves and removes the live ones, which draw paints. Play and OnAnimate both spawn through Emit,
 * which enforces the particle limit. Positions do not depend on the emitter once spawned, so
 * moving it leaves earlier particles where they are.
 */
#include "platform/ui/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/Presentation.h"
#include "platform/render/Painter.h"

namespace qv {

namespace {
constexpr float kPi = 3.14159265358979f;
}

float ParticleEmitter::uniform(float lo, float hi) { return rng_.range(lo, hi); }

// Restarts the clock and the carried fraction but keeps particles still alive from an earlier run.
void ParticleEmitter::Play() {
    playing_ = true;
    playTime_ = 0;
    emitDebt_ = 0;
    // With reduced motion a burst is softened: a third of the particles, at half the speed.
    const bool soft = !looping && presentation().reducedMotion;
    // Stays in force for every later Emit, until the next Play sets it again.
    speedScale_ = soft ? kSoftSpeed : 1.f;
    // The softened count rounds up: 10 becomes 12 / 3 = 4, and 1 stays 1.
    if (burstCount > 0) Emit(soft ? std::max(1, (burstCount + 2) / 3) : burstCount);
    if (rate <= 0) playing_ = false;  // a pure burst is done once emitted
}

void ParticleEmitter::Emit(int n) {
    const Affine m = object().worldMatrix();
    const Vec2 origin = m.apply({0, 0});
    // Particles beyond maxParticles are dropped, not postponed.
    for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        // Only the origin goes through the world matrix, so the emitter's rotation and scale do
        // not affect the box.
        p.pos = origin + Vec2{uniform(-emitBox.x / 2, emitBox.x / 2), uniform(-emitBox.y / 2, emitBox.y / 2)};
        const float angle = (directionDegrees + uniform(-spreadDegrees / 2, spreadDegrees / 2)) * kPi / 180.f;
        const float speed = uniform(speedMin, speedMax) * speedScale_;
        p.vel = {std::cos(angle) * speed, std::sin(angle) * speed};
        // The floor keeps life above zero, since draw divides by it.
        p.life = std::max(0.01f, uniform(lifetimeMin, lifetimeMax));
        p.size = uniform(sizeMin, sizeMax);
        p.phase = uniform(0, 2 * kPi);
        auto jitter = [&](float c) { return clamp01(c + uniform(-colorJitter, colorJitter)); };
        p.color = {jitter(startColor.r), jitter(startColor.g), jitter(startColor.b), startColor.a};
        particles_.push_back(p);
    }
}

void ParticleEmitter::OnAnimate(float dt) {
    if (playing_ && rate > 0) {
        playTime_ += dt;
        // Carries the fraction between frames: at rate 20 and dt 0.125 the debt is 2.5, so 2 are
        // emitted and 0.5 stays; the next frame reaches 3 and emits 3.
        emitDebt_ += rate * dt;
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
        if (!looping && playTime_ >= duration) playing_ = false;
    }
    for (Particle& p : particles_) {
        p.age += dt;
        p.vel = p.vel + gravity * dt;
        // Clamped so that a long frame stops a particle instead of reversing it: drag 5 at dt 0.3
        // would give -0.5.
        p.vel = p.vel * std::max(0.f, 1 - drag * dt);
        Vec2 sway{0, 0};
        if (wobble > 0)
            sway = {std::cos(p.phase + p.age * 3) * wobble * dt, std::sin(p.phase + p.age * 2) * wobble * dt};
        p.pos = p.pos + p.vel * dt + sway;
    }
    // Runs after ageing, so the particles kept have an age below their life.
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
        particles_.end());
}

void ParticleEmitter::draw(Painter& painter, const Affine& toCanvas, float alpha) {
    if (particles_.empty()) return;
    // Particles are kept in root space; undo the emitter's own transform.
    const Affine rootToCanvas = toCanvas * object().worldMatrix().inverse();
    painter.setTransform(rootToCanvas);
    for (const Particle& p : particles_) {
        const float t = p.age / p.life;
        float a = 1;
        if (fadeIn > 0 && t < fadeIn) a = t / fadeIn;
        // Where the fades overlap the lower one wins: with fadeIn 0.5 and fadeOut 0.8, t 0.4 gives
        // min(0.8, 0.75).
        if (fadeOut > 0 && t > 1 - fadeOut) a = std::min(a, (1 - t) / fadeOut);
        const float size = p.size * lerp(1.f, endSizeFactor, t);
        Color c = tinted(p.color);
        c.a *= a;
        painter.setAlpha(alpha);
        const float r = size / 2;
        switch (look) {
            case Look::Dot:
                painter.fillCircle(p.pos, r, c);
                break;
            case Look::SoftDot: {
                Color halo = c;
                halo.a *= 0.3f;
                painter.fillCircle(p.pos, r * 1.8f, halo);
                painter.fillCircle(p.pos, r, c);
                break;
            }
            case Look::Star: {
                painter.line({p.pos.x - r, p.pos.y}, {p.pos.x + r, p.pos.y}, r * 0.35f, c);
                painter.line({p.pos.x, p.pos.y - r}, {p.pos.x, p.pos.y + r}, r * 0.35f, c);
                painter.fillCircle(p.pos, r * 0.35f, c);
                break;
            }
            case Look::Spark: {
                // The floor avoids dividing by zero for a particle at rest; otherwise the streak
                // trails behind the motion, as long as size.
                const float len = std::max(0.001f, p.vel.length());
                const Vec2 d = p.vel * (r * 2 / len);
                painter.line(p.pos - d, p.pos, r * 0.4f, c);
                break;
            }
            case Look::Bird: {
                const float flap = std::sin(p.phase + p.age * 10) * r * 0.5f;
                painter.line({p.pos.x - r, p.pos.y + flap}, p.pos, r * 0.25f, c);
                painter.line(p.pos, {p.pos.x + r, p.pos.y + flap}, r * 0.25f, c);
                break;
            }
            case Look::Cloud: {
                Color soft = c;
                soft.a *= 0.5f;
                painter.fillCircle(p.pos, r, soft);
                painter.fillCircle({p.pos.x - r * 0.8f, p.pos.y - r * 0.2f}, r * 0.7f, soft);
                painter.fillCircle({p.pos.x + r * 0.8f, p.pos.y - r * 0.1f}, r * 0.75f, soft);
                break;
            }
        }
    }
    painter.setTransform(toCanvas);
}

}  // namespace qv
