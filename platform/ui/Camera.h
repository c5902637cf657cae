#pragma once

#include "platform/core/Canvas.h"
#include "platform/render/ViewTransform.h"

namespace qv {

/// An orthographic camera on a world root: its subtree is in world units, and the camera shows
/// `orthographicSize` world units from the canvas centre to its top edge, centred on
/// `position`. "Screen" positions are canvas units, as Input reports the pointer.
class Camera final : public ViewTransform {
public:
    static constexpr float CanvasHalfHeight = 960;

    /// World point at the centre of the view.
    Vec2 position{0, 0};
    /// Half the view's height in world units.
    float orthographicSize = 5;

    /// Canvas units per world unit.
    float scale() const { return orthographicSize > 0 ? CanvasHalfHeight / orthographicSize : 0; }
    Vec2 worldToCanvas(Vec2 world) const { return (world - position) * scale(); }
    /// The world point under a canvas position (the pointer's position from Input).
    Vec2 screenToWorld(Vec2 canvas) const { return scale() > 0 ? canvas * (1 / scale()) + position : position; }
    /// Half the width and height of the view in world units.
    Vec2 halfExtents() const { return {orthographicSize * Canvas::Size.x / Canvas::Size.y, orthographicSize}; }

    Affine worldToCanvasMatrix() const override {
        const float k = scale();
        return {k, 0, 0, k, -position.x * k, -position.y * k};
    }
};

}  // namespace qv
