#pragma once

#include "platform/render/Graphic.h"
#include "platform/render/Painter.h"

namespace qv {

/// A flat interface shape filling the object's rectangle: a rectangle, a rounded panel or a
/// circle (the largest that fits), in a colour or a two-colour gradient, with an optional
/// outline. A pointer hit target by default, so an opaque panel keeps clicks off what lies
/// beneath it; set raycastTarget false for decoration.
class Image final : public Graphic {
public:
    enum class Shape { Rect, RoundedRect, Circle };

    Image() { raycastTarget = true; }
    Image(Shape s, Color c, float radius = 24) : Image() {
        shape = s;
        color = c;
        cornerRadius = radius;
    }

    Shape shape = Shape::Rect;
    Color color{1, 1, 1, 1};
    float cornerRadius = 24;
    /// When set, `color` is the first gradient colour and `gradientColor` the second.
    bool gradient = false;
    Color gradientColor{0, 0, 0, 1};
    GradientDirection gradientDirection = GradientDirection::Vertical;
    /// 0: no outline.
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 1};

    void draw(Painter& painter, const Affine& toCanvas, float alpha) override;
    bool hitTest(Vec2 local) const override;
};

}  // namespace qv
