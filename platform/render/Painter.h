#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/Math.h"

namespace qv {

class FontSource;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
/// Vertical: the first colour at the top edge, the second at the bottom. Horizontal: left to right.
enum class GradientDirection { Vertical, Horizontal };

/// An axis-aligned rectangle in local units: lower-left corner (y up) and size.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    static Rect centered(Vec2 c, Vec2 size) { return {c.x - size.x / 2, c.y - size.y / 2, size.x, size.y}; }
    float left() const { return x; }
    float right() const { return x + w; }
    float bottom() const { return y; }
    float top() const { return y + h; }
    Vec2 center() const { return {x + w / 2, y + h / 2}; }
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

struct TextStyle {
    /// Height of the font in local units (the em size; canvas units for a canvas element).
    float fontSize = 40;
    bool bold = false;
    Color color{1, 1, 1, 1};
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    /// Break lines at spaces (and inside words too long for a line) to fit the box width.
    bool wrap = true;
    /// Line advance as a multiple of the font's own line height.
    float lineSpacing = 1;
    bool outline = false;
    Color outlineColor{0, 0, 0, 1};
    /// Outline thickness in local units.
    float outlineWidth = 3;
};

/// A picture in memory: RGBA rows `width * 4` bytes apart. `key` names where it comes from (a
/// painter keeps one texture per key) and `serial` changes whenever its pixels do, so unchanged
/// pictures are not uploaded again.
struct PixelImage {
    int width = 0;
    int height = 0;
    const std::uint8_t* rgba = nullptr;
    std::uintptr_t key = 0;
    std::uint64_t serial = 0;
};

/// The drawing interface of every Graphic. Coordinates are local units, mapped by `transform`
/// (local -> canvas units); colours are multiplied by `alpha`. Implementations map canvas units
/// onto their target.
class Painter {
public:
    virtual ~Painter() = default;

    void setTransform(const Affine& localToCanvas) { transform_ = localToCanvas; }
    const Affine& transform() const { return transform_; }
    void setAlpha(float a) { alpha_ = clamp01(a); }
    float alpha() const { return alpha_; }

    void fillRect(const Rect& r, Color c) { fillRoundedRect(r, 0, c); }
    virtual void fillRoundedRect(const Rect& r, float radius, Color c) = 0;
    /// An outline along the rectangle's edge, `width` wide, centred on the edge.
    virtual void strokeRoundedRect(const Rect& r, float radius, float width, Color c) = 0;
    virtual void fillCircle(Vec2 center, float radius, Color c) = 0;
    /// A ring of `width` centred on the circle of `radius`.
    virtual void strokeCircle(Vec2 center, float radius, float width, Color c) = 0;
    virtual void fillGradient(const Rect& r, float radius, Color from, Color to, GradientDirection dir) = 0;
    virtual void line(Vec2 a, Vec2 b, float width, Color c) = 0;
    /// UTF-8 text laid out in `box` by the style's alignment (and wrapped to its width).
    virtual void text(const Rect& box, std::string_view utf8, const TextStyle& style) = 0;
    /// A picture stretched over `r`, tinted by `c` (white: as it is).
    virtual void image(const Rect& r, const PixelImage& picture, Color c) = 0;

    /// The fonts the painter measures with; may be null (text is then skipped).
    virtual FontSource* fonts() const = 0;

protected:
    Affine transform_{};
    float alpha_ = 1;
};

}  // namespace qv
