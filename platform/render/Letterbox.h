#pragma once

#include "platform/core/Canvas.h"
#include "platform/core/Math.h"

namespace qv {

/// The portrait canvas fitted into a target of some pixel size: scaled to fit, centred, with bars
/// around. Canvas units have their origin at the canvas centre and y up; pixels start at the
/// target's top-left corner with y down.
struct Letterbox {
    static constexpr float CanvasWidth = Canvas::Size.x;
    static constexpr float CanvasHeight = Canvas::Size.y;

    /// Pixels per canvas unit.
    float scale = 1;
    /// Pixel position of the canvas centre.
    float centerX = CanvasWidth / 2, centerY = CanvasHeight / 2;

    static Letterbox fit(int targetWidth, int targetHeight);

    Affine canvasToTarget() const { return {scale, 0, 0, -scale, centerX, centerY}; }
    Vec2 targetToCanvas(Vec2 pixel) const { return {(pixel.x - centerX) / scale, (centerY - pixel.y) / scale}; }
    Vec2 canvasToTarget(Vec2 canvas) const { return {centerX + canvas.x * scale, centerY - canvas.y * scale}; }
    /// The canvas area in pixels: left, top, width, height.
    void viewport(float& x, float& y, float& w, float& h) const {
        w = CanvasWidth * scale;
        h = CanvasHeight * scale;
        x = centerX - w / 2;
        y = centerY - h / 2;
    }
};

}  // namespace qv
