/*
 * Paints a circle or box of its own `size` around the origin, the outline over the fill, and tests
 * hits against the same shape, though square corners count even on a rounded box.
 */
#include "platform/ui/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Painter.h"

namespace qv {

void SpriteRenderer::draw(Painter& painter, const Affine&, float) {
    if (shape == Shape::Circle) {
        const float r = std::min(size.x, size.y) / 2;
        painter.fillCircle({0, 0}, r, tinted(color));
        // Insetting the path by half the outline's width keeps the stroke within the circle:
        // radius 0.5 and width 0.1 give a path at 0.45.
        if (outlineWidth > 0) painter.strokeCircle({0, 0}, r - outlineWidth / 2, outlineWidth, tinted(outlineColor));
        return;
    }
    const float radius = shape == Shape::RoundedBox ? cornerRadius : 0;
    painter.fillRoundedRect(Rect::centered({0, 0}, size), radius, tinted(color));
    if (outlineWidth > 0)
        painter.strokeRoundedRect(Rect::centered({0, 0}, {size.x - outlineWidth, size.y - outlineWidth}),
                                  std::max(0.f, radius - outlineWidth / 2), outlineWidth, tinted(outlineColor));
}

bool SpriteRenderer::hitTest(Vec2 local) const {
    if (shape == Shape::Circle) {
        const float r = std::min(size.x, size.y) / 2;
        return local.x * local.x + local.y * local.y <= r * r;
    }
    return std::abs(local.x) <= size.x / 2 && std::abs(local.y) <= size.y / 2;
}

}  // namespace qv
