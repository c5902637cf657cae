/*
 * Paints a box, rounded box or circle around the object's origin, the outline over the fill, and
 * tests pointer hits against the circle itself when that is the shape.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"

namespace qv {

void Image::draw(Painter& painter, const Affine&, float) {
    const Vec2 size = object().size;
    const bool circle = shape == Shape::Circle;
    const float d = std::min(size.x, size.y);
    const Rect box = circle ? Rect::centered({0, 0}, {d, d}) : Rect::centered({0, 0}, size);
    // A radius of half the side rounds the square box into a circle, so the gradient call needs no
    // circle case.
    const float radius = circle ? d / 2 : shape == Shape::RoundedRect ? cornerRadius : 0;
    if (gradient)
        painter.fillGradient(box, radius, tinted(color), tinted(gradientColor), gradientDirection);
    else if (circle)
        painter.fillCircle({0, 0}, d / 2, tinted(color));
    else
        painter.fillRoundedRect(box, radius, tinted(color));
    // The outline's path is inset by half its width to stay inside the shape: a box 100 wide with
    // an outline of 4 is stroked at 96.
    if (outlineWidth > 0) {
        if (circle)
            painter.strokeCircle({0, 0}, d / 2 - outlineWidth / 2, outlineWidth, tinted(outlineColor));
        else
            painter.strokeRoundedRect(Rect::centered({0, 0}, {size.x - outlineWidth, size.y - outlineWidth}),
                                      std::max(0.f, radius - outlineWidth / 2), outlineWidth, tinted(outlineColor));
    }
}

bool Image::hitTest(Vec2 local) const {
    if (shape != Shape::Circle) return Graphic::hitTest(local);
    const float r = std::min(std::abs(object().size.x), std::abs(object().size.y)) / 2;
    return local.x * local.x + local.y * local.y <= r * r;
}

}  // namespace qv
