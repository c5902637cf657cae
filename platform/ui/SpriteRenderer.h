#pragma once

#include "platform/render/Graphic.h"

namespace qv {

/// A shape in world space (the play field's balls and walls): a circle, a rounded box or a box
/// of `size` world units centred on the object, in a colour, with an optional outline. Its
/// sortingOrder puts it above or below other sprites of the same world root.
class SpriteRenderer final : public Graphic {
public:
    enum class Shape { Circle, RoundedBox, Box };

    Shape shape = Shape::Circle;
    Color color{1, 1, 1, 1};
    /// World units; a circle's diameter is the smaller side.
    Vec2 size{1, 1};
    float cornerRadius = 0.15f;
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 1};

    void draw(Painter& painter, const Affine& toCanvas, float alpha) override;
    bool hitTest(Vec2 local) const override;
};

}  // namespace qv
