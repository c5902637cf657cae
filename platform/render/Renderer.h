#pragma once

#include "platform/core/Math.h"

namespace qv {

class Scene;
class Painter;
class SdlPainter;

/// Draws a scene: walks its roots in order and each active object's children in sibling order,
/// multiplies the alpha of alpha groups on the way, maps world roots through their camera, and
/// calls every enabled Graphic. Within one root a higher sortingOrder draws later (stable, so
/// equal orders keep hierarchy order).
class Renderer {
public:
    /// Fills the canvas before anything is drawn.
    Color clearColor = Color::rgb(24, 28, 48);
    /// The canvas starts transparent (clearColor with alpha 0) instead of opaque: for pictures
    /// with a shape of their own, such as the desktop icons.
    bool transparentCanvas = false;
    /// Fills the bars around the letterboxed canvas.
    Color barColor{0, 0, 0, 1};

    /// Draws the scene's graphics with any painter, in canvas units.
    static void drawScene(const Scene& scene, Painter& painter);

    /// Clears an SDL target of `width` x `height` pixels, fits the canvas into it (bars around)
    /// and draws the scene there.
    void render(const Scene& scene, SdlPainter& painter, int width, int height) const;
};

}  // namespace qv
