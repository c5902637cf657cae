/*
 * Turns a scene into a sorted list of graphics and plays it to a painter. For an SDL target,
 * render first paints bars and canvas in pixels and gives the painter the canvas-to-pixel map,
 * then runs drawScene between beginFrame and endFrame. drawScene itself works in canvas units and
 * makes no SDL calls.
 */
#include "platform/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/Graphic.h"
#include "platform/render/Letterbox.h"
#include "platform/render/SceneWalk.h"
#include "platform/render/SdlPainter.h"

namespace qv {

namespace {
struct Item {
    Graphic* graphic;
    Affine toCanvas;
    float alpha;
    size_t root;
};
}  // namespace

void Renderer::drawScene(const Scene& scene, Painter& painter) {
    std::vector<Item> items;
    walkScene(scene, [&](const DrawNode& n) {
        for (auto& c : n.object->components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled)
                items.push_back({g, n.toCanvas, n.alpha, n.rootIndex});
    });
    // The root decides first: orders 5 and 0 in root 0 and -1 in root 1 draw as 0, 5, -1.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.root != b.root ? a.root < b.root : a.graphic->sortingOrder < b.graphic->sortingOrder;
    });
    for (const Item& it : items) {
        if (it.alpha <= 0) continue;
        // Elements scaled to nothing (popups and buttons that are "out") are not drawn.
        const Affine& m = it.toCanvas;
        // The determinant is the area scale, so one axis at zero is enough to skip; a scale of
        // 0.001 on both gives 1e-6 and still draws.
        if (std::abs(m.a * m.d - m.b * m.c) < 1e-12f) continue;
        painter.setTransform(m);
        painter.setAlpha(it.alpha);
        it.graphic->draw(painter, m, it.alpha);
    }
    painter.setTransform({});
    painter.setAlpha(1);
}

void Renderer::render(const Scene& scene, SdlPainter& painter, int width, int height) const {
    SDL_Renderer* r = painter.sdlRenderer();
    const Letterbox box = Letterbox::fit(width, height);
    // Clamped before rounding, so values outside 0 to 1 cannot wrap around in the byte: 0.5 gives
    // 128, 1.2 gives 255.
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255.f)); };

    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, byte(barColor.r), byte(barColor.g), byte(barColor.b), 255);
    SDL_RenderClear(r);
    float x, y, w, h;
    box.viewport(x, y, w, h);
    const SDL_Rect canvas{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                          static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
    // Without blending the fill replaces the bar colour; blended, a fill with alpha 0 would leave
    // the bars showing.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, byte(clearColor.r), byte(clearColor.g), byte(clearColor.b), transparentCanvas ? 0 : 255);
    SDL_RenderFillRect(r, &canvas);
    // Keeps graphics that reach past the canvas edge off the bars.
    SDL_RenderSetClipRect(r, &canvas);

    painter.setCanvasToTarget(box.canvasToTarget());
    painter.beginFrame();
    drawScene(scene, painter);
    painter.endFrame();
    SDL_RenderSetClipRect(r, nullptr);
}

}  // namespace qv
