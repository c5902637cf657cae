/*
 * Steps a ball's select, release and dissolve animations by the dt given to CustomUpdate, and
 * plays its knock and pop sounds. Highlight and FadeDestroy only set state, from which
 * CustomUpdate then moves the scale and the highlight colour. Once selfFade is set the dissolve
 * alone drives the scale, while a running highlight still fades its colour. The dissolve ends by
 * deactivating the ball; Reset readies it for reuse but leaves the scale and the three sizes to
 * its caller, as SetupBalls sets them.
 */
#include "play/BubbleItem.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/core/Wiring.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/SpriteRenderer.h"
#include "play/BubbleManager.h"
#include "services/GameSounds.h"
#include "state/DataHolder.h"

namespace qv {

namespace {
constexpr Color kWhite{1, 1, 1, 1};
}

BubbleItem::BubbleItem() {
    bind("AllowSoundEffects", [this] { AllowSoundEffects(); });
}

void BubbleItem::setScale(Vec3 s) { object().localScale = s; }

void BubbleItem::setHighlight(Color c) { selectedBall->color = c; }

void BubbleItem::CustomUpdate(float dt) {
    if (!object().activeInHierarchy()) return;

    // A ball that rolled over eases back toward upright, so its letters stay readable.
    if (rd) {
        const float rotation = rd->rotation();
        // Each step takes off a share 0.3 * dt of the tilt: at 100 degrees and dt 0.02 the ball
        // turns by 0.6 to 99.4. The cap of 1 keeps a long frame from swinging it past upright.
        if (rotation > 20 || rotation < -20) rd->setRotation(rotation + (0 - rotation) * std::min(1.f, 0.3f * dt));
    }

    const Color transparent = DataHolder::transparent;
    if (isHighlighted == 1 && extraZoomed) {
        percent += speed * dt;
        if (percent > 0.999f) {
            percent = 0;
            if (!selfFade) setScale(extraZoomedSize);
            setHighlight(kWhite);
            extraZoomed = false;
        } else {
            if (!selfFade) setScale(lerp(startSize, extraZoomedSize, percent));
            setHighlight(lerp(transparent, kWhite, percent));
        }
    } else if (isHighlighted == 1) {
        percent += speedStepB * dt;
        if (percent > 0.999f) {
            // Held at 1, not 0, because a later release counts down from here.
            percent = 1;
            if (!selfFade) setScale(zoomedSize);
            isHighlighted = 0;
        } else if (!selfFade) {
            setScale(lerp(extraZoomedSize, zoomedSize, percent));
        }
    } else if (isHighlighted == -1) {
        percent -= speed * dt;
        if (percent < 0.001f) {
            percent = 0;
            if (!selfFade) setScale(startSize);
            setHighlight(transparent);
            isHighlighted = 0;
        } else {
            const float t = 1 - percent;
            if (!selfFade) setScale(lerp(zoomedSize, startSize, t));
            setHighlight(lerp(kWhite, transparent, t));
        }
    }

    if (!selfFade) return;
    fadePercent += speedFade * dt;
    if (fadePercent <= 0.999f) {
        setScale(lerp(zoomedSize, extraZoomedSize, fadePercent));
        return;
    }
    fadePercent = 0;
    isHighlighted = 0;
    selfFade = false;
    object().setActive(false);
    if (BubbleManager* bMS = DataHolder::bMS) {
        const size_t k = static_cast<size_t>(std::max(0, psSimpleIndex));
        if (k < bMS->psBasicBurst.size() && bMS->psBasicBurst[k]) {
            ParticleEmitter& burst = *bMS->psBasicBurst[k];
            if (Object* holder = burst.object().parent()) {
                holder->localScale = object().localScale;
                holder->setWorldPosition(object().worldPosition());
            }
            burst.Play();
        }
    }
    // Only the ball with index 0 sounds, so a word of several balls pops once. A negative index
    // borrows burst 0 above yet stays silent.
    if (psSimpleIndex == 0) {
        GameSounds::PlaySoundOneShotVol(Sound::Pop, 1.f);
        GameSounds::PlaySoundOneShotVol(Sound::WordSparkle, 0.8f);
    }
}

void BubbleItem::Reset() {
    isHighlighted = 0;
    percent = 0;
    fadePercent = 0;
    setHighlight(DataHolder::transparent);
    extraZoomed = false;
    selfFade = false;
    rd->setKinematic(false);
    if (auto* circle = object().get<CircleCollider2D>()) circle->enabled = true;
    ignoreMe = false;
}

void BubbleItem::Highlight(int value) {
    isHighlighted = value;
    if (value == 1) extraZoomed = true;
}

void BubbleItem::FadeDestroy(int psSimpleID) {
    selfFade = true;
    // Growth starts from the present size, so a ball caught in mid-animation does not jump.
    zoomedSize = object().localScale;
    fadePercent = 0;
    psSimpleIndex = psSimpleID;
}

void BubbleItem::OnCollisionStart(const Collision& c) {
    if (delaySoundsEffects) return;
    const float v = c.speed;
    if (v > 2) {
        // Volume rises from 0.1 just above speed 2 to 0.4 at speed 6 and stays there; speed 4
        // gives 0.25.
        GameSounds::PlaySoundOneShotVol(Sound::BallKnock, 0.1f + 0.3f * std::min(1.f, (v - 2) * 0.25f));
        delaySoundsEffects = true;
        invoke("AllowSoundEffects", 0.2f);
    }
}

void BubbleItem::checkWiring(Wiring& w) const {
    w.need(rd, "rd");
    w.need(txt, "txt");
    w.need(startBall, "startBall");
    w.need(selectedBall, "selectedBall");
    w.need(wordBadge, "wordBadge");
}

}  // namespace qv
