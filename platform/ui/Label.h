#pragma once

#include <string>

#include "platform/render/Graphic.h"
#include "platform/render/Painter.h"

namespace qv {

class FontSource;

/// UTF-8 text in DejaVu Sans (or Bold), laid out in the object's rectangle: aligned, wrapped to
/// its width, with an optional outline (the "stroke material" of titles and ball letters). With
/// a zero size the text is one line per '\n', centred on the object.
///
/// Every label follows the player's text size (the presentation's text scale): it is drawn at
/// fontSize times the scale where that fits its rectangle, else at the largest size that fits,
/// but never below its own smallest size (minFontSize, or fontSize without one); a text on one
/// line at its own size stays on one line.
class Label final : public Graphic {
public:
    Label() = default;
    explicit Label(std::string t, float size = 40, Color c = {1, 1, 1, 1})
        : text(std::move(t)), fontSize(size), color(c) {}

    std::string text;
    /// Font height in the object's units (canvas units on a canvas).
    float fontSize = 40;
    Color color{1, 1, 1, 1};
    bool bold = false;
    HAlign alignment = HAlign::Center;
    VAlign verticalAlignment = VAlign::Middle;
    bool wrap = true;
    float lineSpacing = 1;
    bool outline = false;
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 3;
    /// Above 0 (and below fontSize): a text too big for the rectangle is drawn at the largest
    /// size down to this one at which it fits; below it, it is drawn at this size anyway.
    float minFontSize = 0;

    /// fontSize at the player's text size.
    float displaySize() const;
    /// The size the label never goes below: minFontSize if it has one, else fontSize.
    float smallestSize() const;

    void draw(Painter& painter, const Affine& toCanvas, float alpha) override;
    TextStyle style() const;
    /// Width and height the text takes as laid out in the current rectangle.
    Vec2 preferredSize(FontSource& fonts) const;
    /// The size the text is drawn at: displaySize(), or smaller (not below smallestSize()) to fit.
    float fittedFontSize(FontSource& fonts) const;
    /// The text, laid out at `size`, stays inside the rectangle: no line wider than it (and no
    /// word broken across lines), all lines within its height.
    bool fitsAt(FontSource& fonts, float size) const;

private:
    // The last fit, so a label is not measured again every frame.
    mutable std::string fittedText_;
    mutable float fittedFor_[4] = {-1, -1, -1, -1};  // font size, size at the text scale, width, height
    mutable float fitted_ = 0;
};

}  // namespace qv
