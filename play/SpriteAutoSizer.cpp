/*
 * Turns the screen's proportions into blend factors that set the backdrop width, side bounds,
 * background height and ball size. OnStart takes the size from the context; without a context the
 * scene's own values stay.
 */
#include "play/SpriteAutoSizer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Context.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/physics/Collider2D.h"
#include "platform/ui/SpriteRenderer.h"

namespace qv {

void SpriteAutoSizer::OnStart() {
    if (!scene().hasContext()) return;
    const Screen& screen = scene().context().screen;
    Fit(screen.width, screen.height);
}

void SpriteAutoSizer::Fit(int width, int height) {
    // r: how much taller than wide the screen is (16:9 portrait 0.78, 2:1 1.0). A square or
    // landscape screen, or no size at all, counts as 0.15.
    float r = width > 0 ? static_cast<float>(height) / static_cast<float>(width) - 1 : NAN;
    const float t = std::isnan(r) ? 0.15f : std::clamp(r, 0.15f, 1.f);

    iconSprite->size.x = lerp(spriteWide, spriteTall, t);
    leftCollider->localPosition.x = lerp(xLeftCollWide, xLeftCollTall, t);
    rightCollider->localPosition.x = lerp(xRightCollWide, xRightCollTall, t);
    bgCollider->size.y = lerp(yBgCollWide, yBgCollTall, t);
    // Instantiate copies the template's scale, so the fit reaches only balls made afterwards.
    if (spawnTemplateScale) {
        // NaN < 0.9 is false, so an unknown size would otherwise get the small balls.
        if (std::isnan(r)) r = 0;
        // The scale does not shrink evenly: it steps from 0.925 to 0.8125 at r = 0.9, then falls
        // to 0.8 at r = 1 and stays there.
        const float s = r < 0.9f ? wideScale : lerp(wideScale, thinScale, std::min(1.f, r));
        spawnTemplateScale->localScale = {s, s, 1};
    }
}

void SpriteAutoSizer::checkWiring(Wiring& w) const {
    w.need(iconSprite, "iconSprite");
    w.need(leftCollider, "leftCollider");
    w.need(rightCollider, "rightCollider");
    w.need(bgCollider, "bgCollider");
    w.need(spawnTemplateScale, "spawnTemplateScale");
}

}  // namespace qv
