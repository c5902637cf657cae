/*
 * Turns a page index into a set of sliding pictures and, when the world changes, into a sky layer
 * and a choice of particle effects. ChangeIndex sets the targets and CustomUpdate moves towards
 * them frame by frame, with inPosition and lerpCgs telling it which work is pending. Effects go
 * through play and stop, which record what the world wants in wanted_, so HoldStill can silence
 * them and later bring back the same set.
 */
#include "menu/LevelBgHandler.h"

#include <algorithm>
#include <cmath>

#include "menu/GameManager_MainMenu.h"
#include "platform/core/Clock.h"
#include "platform/core/Context.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/ParticleEmitter.h"
#include "state/DataHolder.h"
#include "state/PlayerSettings.h"

namespace qv {

namespace {

// Both ends count as day, and the twilight hours are all day hours as well. GradientFor therefore
// has to test twilight first: in world 0, hour 8 gives layer 2, hour 12 layer 0 and hour 22 layer
// 1.
bool isDayHour(int h) { return h >= 6 && h <= 20; }
bool isTwilightHour(int h) { return h == 6 || h == 7 || h == 8 || h == 19 || h == 20; }

}  // namespace

void LevelBgHandler::play(ParticleEmitter* ps) {
    // The wish is recorded even while the ambience is held still; HoldStill starts the effect from
    // it later.
    wanted_.insert(ps);
    if (!stilled) ps->Play();
}

void LevelBgHandler::stop(ParticleEmitter* ps) {
    wanted_.erase(ps);
    ps->Stop();
}

void LevelBgHandler::HoldStill(bool still) {
    // CustomUpdate calls this each frame, so an unchanged setting must not restart the effects.
    if (still == stilled) return;
    stilled = still;
    for (ParticleEmitter* ps : {ps_birds, ps_fog, ps_fireflies, ps_stars}) {
        // Works on the emitter directly and not through stop(), which would erase the wish needed
        // for the restart.
        if (still) {
            ps->Stop();
            ps->Clear();
        } else if (wanted_.count(ps)) {
            ps->Play();
        }
    }
}

int LevelBgHandler::GradientFor(int world, int hour) {
    const bool day = isDayHour(hour);
    switch (world) {
        case 0:
            return isTwilightHour(hour) ? 2 : (day ? 0 : 1);
        case 1:
            return day ? 3 : 4;
        case 2:
            return day ? 5 : 6;
        case 3:
            return day ? 7 : 8;
        default:
            return day ? 9 : 10;
    }
}

void LevelBgHandler::OnStart() {
    for (Object* b : bgs)
        if (b) b->localPosition = {hidePosition.x, hidePosition.y, 0};
}

void LevelBgHandler::ChangeIndex(int index) {
    if (index == -1) {
        const int restore = DataHolder::DataLight().restoreLevel;
        const int perPage = gMMS ? gMMS->maxDisplay : 20;
        // Integer division gives the page: saved level 45 with 20 per page is page 2. A value
        // below one page, negative ones included, gives page 0.
        index = restore >= perPage ? restore / perPage : 0;
    }
    currentIndex = index;
    // The direct neighbours stay active because they are still sliding out; the pictures two pages
    // away are switched off.
    if (exists(index)) bg(index).setActive(true);
    if (exists(index - 2)) bg(index - 2).setActive(false);
    if (exists(index - 1)) bg(index - 1).setActive(true);
    if (exists(index + 1)) bg(index + 1).setActive(true);
    if (exists(index + 2)) bg(index + 2).setActive(false);
    // Makes CustomUpdate start sliding again.
    inPosition = false;
    SetAmbience();
}

void LevelBgHandler::SetAmbience() {
    // Comes before the play calls below, so that under reduced motion they record the wish without
    // starting an effect.
    HoldStill(PlayerSettings::current().reducedMotion);
    const int perTheme = gMMS ? gMMS->maxPagesPerTheme : 10;
    // With 10 pages per world, page 23 belongs to world 2.
    const int world = currentIndex / perTheme;
    // The hour is read only when the world changes, so turning pages inside one world keeps its
    // sky and effects.
    if (world != worldIndex) {
        lerpCgs = true;
        const Context* ctx = scene().hasContext() ? &scene().context() : nullptr;
        // Without a clock it is taken to be noon, which selects the day layers.
        const int h = ctx && ctx->clock ? ctx->clock->now().hour : 12;
        // World 4 shows its stars by day as well.
        if (isDayHour(h) && world != 4)
            stop(ps_stars);
        else
            play(ps_stars);

        targetID = GradientFor(world, h);
        switch (world) {
            case 0:
                if (ps_birds && !birdColors.empty()) ps_birds->startColor = birdColors[0];
                play(ps_birds);
                play(ps_fog);
                play(ps_fireflies);
                break;
            case 1:
            case 2:
                stop(ps_birds);
                play(ps_fog);
                stop(ps_fireflies);
                break;
            case 3:
                if (ps_birds && birdColors.size() > 1) ps_birds->startColor = birdColors[1];
                play(ps_birds);
                // Fog only now and then on this coast; otherwise it keeps what it was doing.
                if (ctx && ctx->random && ctx->random->range(0, 3) == 0) play(ps_fog);
                stop(ps_fireflies);
                break;
            default:
                stop(ps_birds);
                play(ps_fog);
                play(ps_fireflies);
                break;
        }

        if (worldIndex == -1) {
            // The first set-up since the scene started shows the sky at once.
            lerpCgs = false;
            for (size_t i = 0; i < cg_gradients.size(); ++i)
                if (cg_gradients[i]) cg_gradients[i]->alpha = static_cast<int>(i) == targetID ? 1.f : 0.f;
            cg_shade->alpha = shadeTarget();
        }
    }
    if (targetID >= 0 && targetID < static_cast<int>(cg_gradients.size()) &&
        cg_gradients[static_cast<size_t>(targetID)]) {
        AlphaGroup& target = *cg_gradients[static_cast<size_t>(targetID)];
        // Behind the others: the previous world's layer, drawn above it, fades out.
        target.object().setAsFirstSibling();
        target.alpha = 1;
    }
    // Stored last, since the checks above compare against the previous world and need -1 to
    // recognise the first set-up.
    worldIndex = world;
}

float LevelBgHandler::shadeTarget() const {
    // No alpha listed for the layer means no dimming.
    if (targetID < 0 || targetID >= static_cast<int>(shadeAlphas.size())) return 0;
    return shadeAlphas[static_cast<size_t>(targetID)];
}

void LevelBgHandler::CustomUpdate() {
    HoldStill(PlayerSettings::current().reducedMotion);
    const float dt = scene().deltaTime();
    if (!inPosition) {
        // Assumes arrival; any picture still on its way below takes it back.
        inPosition = true;
        const Vec3 hide{hidePosition.x, hidePosition.y, 0};
        const Vec3 reveal{revealPosition.x, revealPosition.y, 0};
        for (int n : {currentIndex - 1, currentIndex + 1}) {
            if (!exists(n)) continue;
            Object& o = bg(n);
            // Covers a share of the remaining distance, so the slide slows towards its end: at dt
            // 0.1 and speed 2, a gap of 100 becomes 80, then 64. The clamp makes a very long frame
            // land on the target instead of passing it.
            o.localPosition = lerp(o.localPosition, hide, std::clamp(dt * downSpeed, 0.f, 1.f));
            o.localPosition.z = 0;
            // The shrinking steps may not meet the target exactly, so 0.01 counts as arrived. The
            // sign relies on the hidden position lying below the shown one.
            if (o.localPosition.y - hide.y > 0.01f) inPosition = false;
        }
        if (exists(currentIndex)) {
            Object& o = bg(currentIndex);
            o.localPosition = lerp(o.localPosition, reveal, std::clamp(dt * upSpeed, 0.f, 1.f));
            o.localPosition.z = 0;
            if (reveal.y - o.localPosition.y > 0.01f) inPosition = false;
        }
        // The neighbours are switched off only once all three pictures have arrived, so none
        // vanishes in mid-slide.
        if (inPosition) {
            if (exists(currentIndex - 1)) bg(currentIndex - 1).setActive(false);
            if (exists(currentIndex + 1)) bg(currentIndex + 1).setActive(false);
        }
    }

    if (lerpCgs) {
        if (cg_gradients.empty()) {
            lerpCgs = false;
            return;
        }
        // At speed 4 and dt 0.05 the step is 0.2, so a full layer is gone after five frames. The
        // limits of 0 and 1 make further frames harmless once the end values are reached.
        const float step = speedCgTransition * dt;
        for (size_t i = 0; i < cg_gradients.size(); ++i) {
            AlphaGroup* g = cg_gradients[i];
            if (!g) continue;
            if (static_cast<int>(i) == targetID)
                g->alpha = std::min(1.f, g->alpha + step);
            else
                g->alpha = std::max(0.f, g->alpha - step);
        }
        const float target = shadeTarget();
        // The veil moves by the same step as the sky, from either side, and stops exactly at its
        // target.
        cg_shade->alpha = cg_shade->alpha < target ? std::min(target, cg_shade->alpha + step)
                                                   : std::max(target, cg_shade->alpha - step);
    }
}

// The lists are not required here: the code checks their bounds and copes with empty ones.
void LevelBgHandler::checkWiring(Wiring& w) const {
    w.need(gMMS, "gMMS");
    w.need(ps_birds, "ps_birds");
    w.need(ps_fog, "ps_fog");
    w.need(ps_fireflies, "ps_fireflies");
    w.need(ps_stars, "ps_stars");
    w.need(cg_shade, "cg_shade");
}

}  // namespace qv
