/*
 * Turns shapes, text and pictures into SDL triangles. Shapes are built as point lists in local
 * units, mapped to pixels by toPixels() and given a soft edge by fillConvex() or strokePath().
 * Text passes through layoutText(), which text() and bounds() share, so measured and drawn glyph
 * boxes agree. Textures for text lines and pictures are cached and stamped with frame_ on use;
 * beginFrame() advances that counter and endFrame() drops what has been idle too long.
 */
#include "platform/render/SdlPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>

#include "platform/render/FontSource.h"

namespace qv {

namespace {

constexpr float kPi = 3.14159265358979f;
// Text textures not drawn for this many frames are dropped.
constexpr unsigned long long kTextureIdleFrames = 180;
// Above this count endFrame() drops every text texture, not just the idle ones.
constexpr size_t kMaxTextures = 2048;

struct PixelPoint {
    float x, y;
};

// Clamping first keeps the cast from wrapping. 0.5 gives 127.5, which rounds to 128.
Uint8 channel(float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255.f)); }

// The painter's alpha scales only the alpha channel, as SDL's blend mode expects colours that are
// not premultiplied. 0.5 under a painter alpha of 0.5 becomes 64.
SDL_Color toSdl(Color c, float alpha) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)}; }

SDL_Vertex vertex(PixelPoint p, SDL_Color c) { return {{p.x, p.y}, c, {0, 0}}; }

PixelPoint normalize(float x, float y) {
    const float len = std::sqrt(x * x + y * y);
    // Opposite normals can cancel to nothing; a zero vector is returned instead of dividing by
    // zero.
    if (len < 1e-9f) return {0, 0};
    return {x / len, y / len};
}

// Segments for an arc of `radians` on a circle of `radiusPx` pixels, keeping the chord within a
// quarter pixel of the true curve.
int arcSegments(float radiusPx, float radians) {
    if (radiusPx <= 0.25f) return 1;
    // An arc of half angle h rises r * (1 - cos h) above its chord; setting that to 0.25 gives h,
    // and a segment spans twice it. At 100 pixels the step is about 0.1415, so a full circle takes
    // 45 segments and a quarter 12.
    const float step = 2.f * std::acos(std::max(-1.f, 1.f - 0.25f / radiusPx));
    const int n = static_cast<int>(std::ceil(radians / std::max(step, 1e-3f)));
    return std::clamp(n, 2, 256);
}

// r is in local units and places the points, while radiusPx only decides how many there are. The
// first point is not repeated at the end.
std::vector<Vec2> circlePoints(Vec2 c, float r, float radiusPx) {
    const int n = std::max(8, arcSegments(radiusPx, 2 * kPi));
    std::vector<Vec2> pts;
    pts.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

// Counter-clockwise (y up) outline of a rounded rectangle.
std::vector<Vec2> roundedRectPoints(const Rect& r, float radius, float pixelScale) {
    // The radius is at most half the shorter side: a 100x20 rectangle asked for 50 gets 10.
    // Neighbouring corner arcs then meet in the same point, and the fill and stroke code drops
    // such duplicates.
    const float rr = std::clamp(radius, 0.f, std::min(std::abs(r.w), std::abs(r.h)) / 2);
    // A corner smaller than half a pixel would not show, so four plain points are enough.
    if (rr * pixelScale < 0.5f)
        return {{r.left(), r.bottom()}, {r.right(), r.bottom()}, {r.right(), r.top()}, {r.left(), r.top()}};
    const int k = arcSegments(rr * pixelScale, kPi / 2);
    // The order must match the start angles below: bottom right starts at -90 degrees, and each
    // next corner starts 90 degrees further on.
    const Vec2 centers[4] = {{r.right() - rr, r.bottom() + rr},
                             {r.right() - rr, r.top() - rr},
                             {r.left() + rr, r.top() - rr},
                             {r.left() + rr, r.bottom() + rr}};
    std::vector<Vec2> pts;
    pts.reserve(static_cast<size_t>(4 * (k + 1)));
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -kPi / 2 + static_cast<float>(corner) * kPi / 2;
        // Both ends of each arc are included, so the straight sides arise between the last point
        // of one corner and the first of the next.
        for (int i = 0; i <= k; ++i) {
            const float a = start + (kPi / 2) * static_cast<float>(i) / static_cast<float>(k);
            pts.push_back({centers[corner].x + rr * std::cos(a), centers[corner].y + rr * std::sin(a)});
        }
    }
    return pts;
}

}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, FontSource* fonts) : renderer_(renderer), fonts_(fonts) {
    if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// The painter owns its cached textures and must be destroyed before the renderer, because SDL
// frees a renderer's textures along with it.
SdlPainter::~SdlPainter() {
    for (auto& [key, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [key, p] : pictures_)
        if (p.texture) SDL_DestroyTexture(p.texture);
}

void SdlPainter::beginFrame() {
    ++frame_;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlPainter::endFrame() {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        // A picture last used in frame 100 survives frame 280 and is dropped in frame 281. Frames
        // are counted by beginFrame(), so time without drawing does not age anything.
        if (it->second.lastUsed + kTextureIdleFrames < frame_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
    // Decided once before the loop, so that a full cache is emptied completely instead of only
    // down to the limit.
    const bool full = textures_.size() > kMaxTextures;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (full || it->second.lastUsed + kTextureIdleFrames < frame_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Takes the larger axis scale, so curves get enough segments when the scaling is uneven.
float SdlPainter::pixelScale() const {
    const Affine m = toPixels();
    return std::max(m.scaleX(), m.scaleY());
}

// Draws a convex outline as a solid body with a one pixel fringe fading to transparent. Each
// corner yields two vertices, one half a pixel inside in full colour and one half a pixel outside
// with alpha 0. `colors` needs at least one entry; when it is shorter than the outline, its last
// entry serves the remaining points.
void SdlPainter::fillConvex(const std::vector<Vec2>& local, const std::vector<Color>& colors) {
    const Affine m = toPixels();
    std::vector<PixelPoint> p;
    std::vector<SDL_Color> col;
    p.reserve(local.size());
    for (size_t i = 0; i < local.size(); ++i) {
        const Vec2 q = m.apply(local[i]);
        // Points closer than a thousandth of a pixel to the previous one are skipped, because an
        // edge without length has no normal.
        if (!p.empty() && std::abs(p.back().x - q.x) < 1e-3f && std::abs(p.back().y - q.y) < 1e-3f) continue;
        p.push_back({q.x, q.y});
        col.push_back(toSdl(colors[std::min(i, colors.size() - 1)], alpha_));
    }
    // The outline is closed implicitly, so a last point equal to the first would also make an
    // empty edge.
    while (p.size() > 1 && std::abs(p.back().x - p[0].x) < 1e-3f && std::abs(p.back().y - p[0].y) < 1e-3f) {
        p.pop_back();
        col.pop_back();
    }
    const size_t n = p.size();
    if (n < 3) return;
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % n];
        // Sums up twice the signed area, whose sign gives the winding after the transform, which
        // may have flipped it.
        area += a.x * b.y - b.x * a.y;
    }
    if (std::abs(area) < 1e-6f) return;
    const float side = area > 0 ? 1.f : -1.f;

    // Edge normals pointing out of the polygon.
    std::vector<PixelPoint> en(n);
    for (size_t i = 0; i < n; ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % n];
        const PixelPoint d = normalize(b.x - a.x, b.y - a.y);
        // For the square (0,0), (1,0), (1,1), (0,1) the sum is 2 and side is 1; its first edge
        // runs along x and gets the normal (0,-1), away from the inside.
        en[i] = {d.y * side, -d.x * side};
    }
    std::vector<SDL_Vertex> v;
    v.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        const PixelPoint n0 = en[(i + n - 1) % n], n1 = en[i];
        PixelPoint vn = normalize(n0.x + n1.x, n0.y + n1.y);
        // Dividing by the cosine between corner and edge normal moves both adjoining edges by half
        // a pixel. At a right angle that is 0.5 / 0.707, about 0.707 pixels; the floor of 0.5
        // keeps a sharp corner from moving more than 1 pixel.
        const float dot = std::max(0.5f, vn.x * n1.x + vn.y * n1.y);
        vn = {vn.x * 0.5f / dot, vn.y * 0.5f / dot};
        SDL_Color outer = col[i];
        // Only alpha changes; keeping the colour avoids a dark rim in the fade.
        outer.a = 0;
        v.push_back(vertex({p[i].x - vn.x, p[i].y - vn.y}, col[i]));
        v.push_back(vertex({p[i].x + vn.x, p[i].y + vn.y}, outer));
    }
    std::vector<int> idx;
    idx.reserve(3 * (n - 2) + 6 * n);
    // Inner vertices have even indices, so four corners give the triangles 0,2,4 and 0,4,6. This
    // fan covers the shape correctly only because the outline is convex.
    for (size_t i = 1; i + 1 < n; ++i) {
        idx.push_back(0);
        idx.push_back(static_cast<int>(2 * i));
        idx.push_back(static_cast<int>(2 * (i + 1)));
    }
    for (size_t i = 0; i < n; ++i) {
        // The modulo joins the last corner to the first, which closes the fringe.
        const int a = static_cast<int>(2 * i), b = static_cast<int>(2 * ((i + 1) % n));
        idx.insert(idx.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

// Draws the path as a band four vertices wide: a solid core with a fading edge on both sides. A
// closed path gets one more segment, from the last point back to the first.
void SdlPainter::strokePath(const std::vector<Vec2>& local, bool closed, float width, Color c) {
    const Affine m = toPixels();
    std::vector<PixelPoint> p;
    for (const Vec2& l : local) {
        const Vec2 q = m.apply(l);
        if (!p.empty() && std::abs(p.back().x - q.x) < 1e-3f && std::abs(p.back().y - q.y) < 1e-3f) continue;
        p.push_back({q.x, q.y});
    }
    if (closed)
        while (p.size() > 1 && std::abs(p.back().x - p[0].x) < 1e-3f && std::abs(p.back().y - p[0].y) < 1e-3f)
            p.pop_back();
    const size_t n = p.size();
    // A line whose ends fall on the same pixel position is left with one point and draws nothing.
    if (n < 2 || width <= 0) return;
    float w = width * pixelScale();
    float a = c.a;
    // A quarter pixel stroke of alpha 0.8 becomes one pixel wide with alpha 0.2, so its visual
    // weight stays about the same.
    if (w < 1) {
        // Thinner than a pixel: draw one pixel, fainter.
        a *= w;
        w = 1;
    }
    const float half = w / 2;
    SDL_Color full = toSdl({c.r, c.g, c.b, a}, alpha_);
    SDL_Color clear = full;
    clear.a = 0;

    const size_t segments = closed ? n : n - 1;
    std::vector<PixelPoint> sn(segments);
    for (size_t i = 0; i < segments; ++i) {
        const auto& s0 = p[i];
        const auto& s1 = p[(i + 1) % n];
        const PixelPoint d = normalize(s1.x - s0.x, s1.y - s0.y);
        sn[i] = {d.y, -d.x};
    }
    std::vector<SDL_Vertex> v;
    v.reserve(4 * n);
    for (size_t i = 0; i < n; ++i) {
        PixelPoint vn;
        float scale = 1;
        // The ends of an open path have one neighbouring segment and take its normal, which cuts
        // them off square.
        if (!closed && i == 0) {
            vn = sn[0];
        } else if (!closed && i == n - 1) {
            vn = sn[segments - 1];
        } else {
            // On a closed path point 0 has the last segment before it, which the modulo supplies.
            // The joint is lengthened to keep the band's width, at most to twice the offset.
            const PixelPoint n0 = sn[(i + segments - 1) % segments], n1 = sn[i % segments];
            vn = normalize(n0.x + n1.x, n0.y + n1.y);
            scale = 1.f / std::max(0.5f, vn.x * n1.x + vn.y * n1.y);
        }
        // A 4 pixel stroke has offsets 2.5 and 1.5 on each side. At 1 pixel the inner offset is 0,
        // so the two solid vertices meet on the centre line.
        const float outer = (half + 0.5f) * scale, inner = (half - 0.5f) * scale;
        v.push_back(vertex({p[i].x + vn.x * outer, p[i].y + vn.y * outer}, clear));
        v.push_back(vertex({p[i].x + vn.x * inner, p[i].y + vn.y * inner}, full));
        v.push_back(vertex({p[i].x - vn.x * inner, p[i].y - vn.y * inner}, full));
        v.push_back(vertex({p[i].x - vn.x * outer, p[i].y - vn.y * outer}, clear));
    }
    std::vector<int> idx;
    idx.reserve(18 * segments);
    for (size_t i = 0; i < segments; ++i) {
        const int s = static_cast<int>(4 * i), t = static_cast<int>(4 * ((i + 1) % n));
        // Three strips per segment, fade, core and fade, with two triangles each make the 18
        // indices reserved above.
        for (int row = 0; row < 3; ++row)
            idx.insert(idx.end(), {s + row, s + row + 1, t + row + 1, s + row, t + row + 1, t + row});
    }
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

void SdlPainter::fillRoundedRect(const Rect& r, float radius, Color c) {
    if (r.w <= 0 || r.h <= 0 || c.a <= 0 || alpha_ <= 0) return;
    fillConvex(roundedRectPoints(r, radius, pixelScale()), {c});
}

void SdlPainter::strokeRoundedRect(const Rect& r, float radius, float width, Color c) {
    if (r.w <= 0 || r.h <= 0 || c.a <= 0 || alpha_ <= 0) return;
    strokePath(roundedRectPoints(r, radius, pixelScale()), true, width, c);
}

void SdlPainter::fillCircle(Vec2 center, float radius, Color c) {
    if (radius <= 0 || c.a <= 0 || alpha_ <= 0) return;
    fillConvex(circlePoints(center, radius, radius * pixelScale()), {c});
}

void SdlPainter::strokeCircle(Vec2 center, float radius, float width, Color c) {
    if (radius <= 0 || c.a <= 0 || alpha_ <= 0) return;
    // The segment count is taken from the outer edge of the stroke, the longest curve drawn, while
    // the points lie on its middle.
    strokePath(circlePoints(center, radius, (radius + width / 2) * pixelScale()), true, width, c);
}

void SdlPainter::fillGradient(const Rect& r, float radius, Color from, Color to, GradientDirection dir) {
    if (r.w <= 0 || r.h <= 0 || alpha_ <= 0) return;
    const auto pts = roundedRectPoints(r, radius, pixelScale());
    std::vector<Color> colors;
    colors.reserve(pts.size());
    for (const Vec2& q : pts) {
        // t runs from 0 at the top or left to 1 at the opposite side. With top 100 and height 50,
        // a point at y 75 gets 0.5. SDL blends the colours between the vertices.
        const float t = dir == GradientDirection::Vertical ? (r.top() - q.y) / r.h : (q.x - r.left()) / r.w;
        colors.push_back(lerp(from, to, t));
    }
    fillConvex(pts, colors);
}

void SdlPainter::line(Vec2 a, Vec2 b, float width, Color c) {
    if (c.a <= 0 || alpha_ <= 0) return;
    strokePath({a, b}, false, width, c);
}

// Finds or renders one line of text. The caller must have checked fonts_. layoutText() keeps using
// one result while it asks for a second, so the container must leave its entries in place when it
// grows.
const SdlPainter::CachedText* SdlPainter::textTexture(const std::string& line, bool bold, int pixelSize, int outline) {
    TextKey key{line, bold, pixelSize, outline};
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        CachedText t;
        if (TTF_Font* f = fonts_->font(bold, pixelSize, outline)) {
            // White glyphs, coloured per draw by the vertex colour.
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255})) {
                t.texture = SDL_CreateTextureFromSurface(renderer_, s);
                t.width = s->w;
                t.height = s->h;
                SDL_FreeSurface(s);
                if (t.texture) {
                    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
                }
            }
        }
        // A failure is stored as well, with a null texture, so a line that cannot be rendered is
        // not tried again on every draw while its entry lasts.
        it = textures_.emplace(std::move(key), t).first;
    }
    it->second.lastUsed = frame_;
    return it->second.texture ? &it->second : nullptr;
}

void SdlPainter::texturePixels(const CachedText& t, Vec2 topLeft, Vec2 size, Vec2 (&q)[4]) const {
    const Affine m = toPixels();
    // Corners go top left, top right, bottom right, bottom left, the order of the texture
    // coordinates used for drawing. Local y points up, so the bottom is found by subtracting.
    q[0] = m.apply(topLeft);
    q[1] = m.apply({topLeft.x + size.x, topLeft.y});
    q[2] = m.apply({topLeft.x + size.x, topLeft.y - size.y});
    q[3] = m.apply({topLeft.x, topLeft.y - size.y});
    // Upright text: snap to whole pixels and draw at the texture's own size (the font was
    // rendered at this pixel size already), so glyphs stay crisp.
    if (std::abs(m.b) < 1e-6f && std::abs(m.c) < 1e-6f && m.a > 0 && m.d < 0) {
        const float x = std::round(q[0].x), y = std::round(q[0].y);
        const float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
        q[0] = {x, y};
        q[1] = {x + w, y};
        q[2] = {x + w, y + h};
        q[3] = {x, y + h};
    }
}

void SdlPainter::drawTexture(const CachedText& t, Vec2 topLeft, Vec2 size, Color c) {
    const SDL_Color col = toSdl(c, alpha_);
    Vec2 q[4];
    texturePixels(t, topLeft, size, q);
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{q[i].x, q[i].y}, col, uv[i]};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, t.texture, v, 4, idx, 6);
}

// Keeps one texture per picture key and uploads pixels only when the serial differs from the one
// last uploaded. A caller that changes the pixels in place must therefore change the serial too.
void SdlPainter::image(const Rect& r, const PixelImage& picture, Color c) {
    if (!picture.rgba || picture.width <= 0 || picture.height <= 0 || r.w <= 0 || r.h <= 0 || alpha_ <= 0) return;
    CachedPicture& p = pictures_[picture.key];
    // A texture's size is fixed at creation, so a picture with new dimensions starts over with an
    // empty entry.
    if (p.texture && (p.width != picture.width || p.height != picture.height)) {
        SDL_DestroyTexture(p.texture);
        p = CachedPicture{};
    }
    if (!p.texture) {
        p.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, picture.width,
                                      picture.height);
        // The entry stays without a texture, so creation is tried again on the next draw.
        if (!p.texture) return;
        SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
        p.width = picture.width;
        p.height = picture.height;
        p.serial = picture.serial + 1;  // forces the first upload
    }
    if (p.serial != picture.serial) {
        // The pitch is width * 4 bytes, so rows must follow each other without padding: 64 pixels
        // take 256 bytes.
        SDL_UpdateTexture(p.texture, nullptr, picture.rgba, picture.width * 4);
        p.serial = picture.serial;
    }
    p.lastUsed = frame_;
    const Affine m = toPixels();
    const SDL_Color col = toSdl(c, alpha_);
    // Unlike upright text, pictures are not snapped to whole pixels and stretch to fill the
    // rectangle.
    const Vec2 q[4] = {m.apply({r.left(), r.top()}), m.apply({r.right(), r.top()}), m.apply({r.right(), r.bottom()}),
                       m.apply({r.left(), r.bottom()})};
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{q[i].x, q[i].y}, col, uv[i]};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, p.texture, v, 4, idx, 6);
}

// Breaks text into lines, places them in the box and passes each texture with its local position,
// size and colour to `emit`. Drawing and measuring differ only in that callback. The outline is
// emitted before its line so that the letters lie on top.
template <class Emit>
void SdlPainter::layoutText(const Rect& box, std::string_view utf8, const TextStyle& style, Emit emit) {
    if (!fonts_ || utf8.empty() || style.fontSize <= 0 || alpha_ <= 0) return;
    const Affine m = toPixels();
    const float unitsToPx = m.scaleY();
    const int px = static_cast<int>(std::lround(style.fontSize * unitsToPx));
    if (px < 2) return;
    // Uses the rounded pixel size, the one the glyphs are rendered at. Size 20 at scale 1.33 gives
    // 27 pixels and 1.35 pixels per unit, so a texture 270 pixels wide measures 200 units.
    const float pxPerUnit = static_cast<float>(px) / style.fontSize;
    const auto& lines = layout_.lines(*fonts_, utf8, style.fontSize, style.bold, box.w, style.wrap);
    const float lineH = fonts_->lineHeight(style.fontSize, style.bold) * style.lineSpacing;
    const float total = lineH * static_cast<float>(lines.size());
    // y points up, so lines go downwards from `top`. Three lines of 20 centred on y 100 start at
    // 130; text taller than the box sticks out evenly at both ends.
    float top = box.top();
    if (style.vAlign == VAlign::Middle)
        top = box.center().y + total / 2;
    else if (style.vAlign == VAlign::Bottom)
        top = box.bottom() + total;
    // A requested outline is at least one pixel wide, however small the scale.
    const int outlinePx =
        style.outline ? std::max(1, static_cast<int>(std::lround(style.outlineWidth * unitsToPx))) : 0;

    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const float lineTop = top - lineH * static_cast<float>(i);
        // An empty line draws nothing but still takes up its height, since lineTop depends on the
        // index.
        if (line.empty()) continue;
        const CachedText* t = textTexture(line, style.bold, px, 0);
        if (!t) continue;
        const Vec2 size{static_cast<float>(t->width) / pxPerUnit, static_cast<float>(t->height) / pxPerUnit};
        float left = box.left();
        if (style.hAlign == HAlign::Center)
            left = box.center().x - size.x / 2;
        else if (style.hAlign == HAlign::Right)
            left = box.right() - size.x;
        if (outlinePx > 0) {
            if (const CachedText* o = textTexture(line, style.bold, px, outlinePx)) {
                // The outlined rendering is larger by the outline on every side, so it moves left
                // and up by that much to sit behind the letters.
                const float off = static_cast<float>(outlinePx) / pxPerUnit;
                emit(*o, Vec2{left - off, lineTop + off},
                     Vec2{static_cast<float>(o->width) / pxPerUnit, static_cast<float>(o->height) / pxPerUnit},
                     style.outlineColor);
            }
        }
        emit(*t, Vec2{left, lineTop}, size, style.color);
    }
}

void SdlPainter::text(const Rect& box, std::string_view utf8, const TextStyle& style) {
    layoutText(box, utf8, style,
               [this](const CachedText& t, Vec2 topLeft, Vec2 size, Color c) { drawTexture(t, topLeft, size, c); });
}

// Measures the pixel rectangle a command may touch. It sets the painter's transform and alpha and
// leaves them changed, and for text it may render and cache textures. The canvas mapping must
// already be the one used for drawing.
PixelRect SdlPainter::bounds(const DrawCommand& c) {
    setTransform(c.transform);
    setAlpha(c.alpha);
    // The limits start out reversed, so the first point replaces them all and a command without
    // points can be recognised at the end.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    auto add = [&](Vec2 q) {
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
    };
    const Affine m = toPixels();
    // A local rectangle grown by `grow` units on each side, through the transform.
    auto addRect = [&](float left, float bottom, float right, float top, float grow) {
        // All four corners are mapped, because under a rotation any of them can be the outermost.
        add(m.apply({left - grow, bottom - grow}));
        add(m.apply({right + grow, bottom - grow}));
        add(m.apply({right + grow, top + grow}));
        add(m.apply({left - grow, top + grow}));
    };
    switch (c.kind) {
        case DrawCommand::Kind::FillRoundedRect:
        case DrawCommand::Kind::Gradient:
            addRect(c.rect.left(), c.rect.bottom(), c.rect.right(), c.rect.top(), 0);
            break;
        case DrawCommand::Kind::StrokeRoundedRect:
            // A stroke is centred on its outline, so half its width lies outside.
            addRect(c.rect.left(), c.rect.bottom(), c.rect.right(), c.rect.top(), c.width / 2);
            break;
        case DrawCommand::Kind::FillCircle:
            addRect(c.rect.x - c.radius, c.rect.y - c.radius, c.rect.x + c.radius, c.rect.y + c.radius, 0);
            break;
        case DrawCommand::Kind::StrokeCircle:
            addRect(c.rect.x - c.radius, c.rect.y - c.radius, c.rect.x + c.radius, c.rect.y + c.radius, c.width / 2);
            break;
        case DrawCommand::Kind::Line:
            // The ends may come in any order, so they are sorted per axis first.
            addRect(std::min(c.from.x, c.to.x), std::min(c.from.y, c.to.y), std::max(c.from.x, c.to.x),
                    std::max(c.from.y, c.to.y), c.width / 2);
            break;
        case DrawCommand::Kind::Text:
            layoutText(c.rect, c.text, c.style, [&](const CachedText& t, Vec2 topLeft, Vec2 size, Color) {
                Vec2 q[4];
                texturePixels(t, topLeft, size, q);
                for (const Vec2& p : q) add(p);
            });
            break;
        case DrawCommand::Kind::Image:
            addRect(c.rect.left(), c.rect.bottom(), c.rect.right(), c.rect.top(), 0);
            break;
    }
    // Nothing was added, as for text too small to lay out. Otherwise a span of 10.2 to 20.7
    // becomes 8 to 24, the upper end being exclusive.
    if (x1 < x0) return {};
    // Feathered edges and strokes thinner than a pixel reach about a pixel further out.
    return {static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2,
            static_cast<int>(std::ceil(x1)) + 3, static_cast<int>(std::ceil(y1)) + 3};
}

}  // namespace qv
