#include "platform/ui/FocusRing.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/render/Painter.h"
#include "platform/render/SceneWalk.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"

namespace qv {

void FocusRing::draw(Painter& painter, const Affine& toCanvas, float) {
    Scene* scene = object().scene();
    const EventSystem* events = scene ? EventSystem::find(*scene) : nullptr;
    Selectable* focus = events ? events->shownKeyFocus() : nullptr;
    if (!focus) return;
    const DrawNode node = drawNodeOf(focus->object());
    // The ring is drawn in canvas units round the control's rectangle as it stands on the canvas
    // (scaled by its popup's animation, say); a control scaled to nothing has no ring.
    const float sx = std::hypot(node.toCanvas.a, node.toCanvas.b);
    const float sy = std::hypot(node.toCanvas.c, node.toCanvas.d);
    const Vec2 size = focus->object().size;
    if (sx < 0.05f || sy < 0.05f || size.x <= 0 || size.y <= 0) return;
    const Vec2 centre = node.toCanvas.apply({0, 0});
    const Vec2 half{size.x * sx / 2 + gap + width / 2, size.y * sy / 2 + gap + width / 2};
    const Rect ring = Rect::centered(centre, {half.x * 2, half.y * 2});
    // The ring follows the control's own shape: round for a round button, the corners of a
    // rounded one, slightly rounded for anything else.
    float radius = std::min(half.x, half.y) * 0.3f;
    if (const Image* face = focus->object().get<Image>()) {
        if (face->shape == Image::Shape::Circle)
            radius = std::min(half.x, half.y);
        else if (face->shape == Image::Shape::RoundedRect)
            radius = std::min(std::min(half.x, half.y), face->cornerRadius * std::min(sx, sy) + gap + width / 2);
    }
    painter.setTransform(Affine{});
    painter.strokeRoundedRect(ring, radius, width, color);
    // A thin white line inside the gold keeps the ring seen on gold and orange buttons too.
    const Rect in = Rect::centered(centre, {half.x * 2 - width * 1.6f, half.y * 2 - width * 1.6f});
    painter.strokeRoundedRect(in, std::max(0.f, radius - width * 0.8f), width * 0.3f, inner);
    painter.setTransform(toCanvas);
}

}  // namespace qv
