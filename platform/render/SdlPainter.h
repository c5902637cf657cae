#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/Painter.h"
#include "platform/render/TextLayout.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace qv {

/// A rectangle of pixels: x0 <= x < x1, y0 <= y < y1 (empty when x1 <= x0 or y1 <= y0).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool intersects(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    PixelRect unite(const PixelRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    PixelRect intersect(const PixelRect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
};

/// The Painter on an SDL_Renderer: a window's renderer or a software renderer on an offscreen
/// surface; the same code draws both. Shapes are tessellated into triangles (SDL_RenderGeometry)
/// with a one-pixel feathered edge, so rotated and scaled shapes stay smooth; text is rendered by
/// SDL_ttf into cached textures and drawn as textured quads under the same transform.
class SdlPainter final : public Painter {
public:
    SdlPainter(SDL_Renderer* renderer, FontSource* fonts);
    ~SdlPainter() override;
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    /// How canvas units map to the target's pixels (see Letterbox).
    void setCanvasToTarget(const Affine& m) { canvasToTarget_ = m; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }

    /// Frame bracket: text textures unused for a while are dropped at the end of a frame.
    void beginFrame();
    void endFrame();

    void fillRoundedRect(const Rect& r, float radius, Color c) override;
    void strokeRoundedRect(const Rect& r, float radius, float width, Color c) override;
    void fillCircle(Vec2 center, float radius, Color c) override;
    void strokeCircle(Vec2 center, float radius, float width, Color c) override;
    void fillGradient(const Rect& r, float radius, Color from, Color to, GradientDirection dir) override;
    void line(Vec2 a, Vec2 b, float width, Color c) override;
    void text(const Rect& box, std::string_view utf8, const TextStyle& style) override;
    void image(const Rect& r, const PixelImage& picture, Color c) override;
    FontSource* fonts() const override { return fonts_; }

    /// The pixels a command can touch on the target (feathered edges included), under the
    /// current canvas-to-target mapping.
    PixelRect bounds(const DrawCommand& c);

    size_t cachedTextures() const { return textures_.size(); }

private:
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        unsigned long long lastUsed = 0;
    };
    using TextKey = std::tuple<std::string, bool, int, int>;
    struct CachedPicture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t serial = 0;
        unsigned long long lastUsed = 0;
    };

    Affine toPixels() const { return canvasToTarget_ * transform_; }
    float pixelScale() const;
    /// Fills a convex polygon given in local units, one colour per point.
    void fillConvex(const std::vector<Vec2>& local, const std::vector<Color>& colors);
    /// A band of `width` local units along a path (closed: a loop).
    void strokePath(const std::vector<Vec2>& local, bool closed, float width, Color c);
    const CachedText* textTexture(const std::string& line, bool bold, int pixelSize, int outline);
    void drawTexture(const CachedText& t, Vec2 topLeft, Vec2 size, Color c);
    /// The four target corners of a texture quad, as drawTexture places them.
    void texturePixels(const CachedText& t, Vec2 topLeft, Vec2 size, Vec2 (&q)[4]) const;
    /// Lays text out line by line and hands each line's texture and placement to `emit`.
    template <class Emit>
    void layoutText(const Rect& box, std::string_view utf8, const TextStyle& style, Emit emit);

    SDL_Renderer* renderer_;
    FontSource* fonts_;
    Affine canvasToTarget_{};
    TextLayout layout_;
    std::map<TextKey, CachedText> textures_;
    std::map<std::uintptr_t, CachedPicture> pictures_;
    unsigned long long frame_ = 0;
};

}  // namespace qv
