/*
 * Draws a label's text and works out how large it can be. draw builds a TextStyle from the fields
 * and, when shrinking is switched on, swaps in the size from fittedFontSize, which tries sizes
 * through fitsAt and keeps the last answer. Lines come from TextLayout::breakLines, with the
 * object's size as the box.
 */
#include "platform/ui/Label.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/render/FontSource.h"
#include "platform/render/TextLayout.h"

namespace qv {

TextStyle Label::style() const {
    TextStyle s;
    s.fontSize = fontSize;
    s.bold = bold;
    s.color = tinted(color);
    s.hAlign = alignment;
    s.vAlign = verticalAlignment;
    s.wrap = wrap;
    s.lineSpacing = lineSpacing;
    s.outline = outline;
    s.outlineColor = tinted(outlineColor);
    s.outlineWidth = outlineWidth;
    return s;
}

void Label::draw(Painter& painter, const Affine&, float) {
    if (text.empty()) return;
    TextStyle s = style();
    // Without a font source nothing can be measured, so the text then goes out at its full size.
    if (minFontSize > 0 && minFontSize < fontSize && painter.fonts()) s.fontSize = fittedFontSize(*painter.fonts());
    painter.text(Rect::centered({0, 0}, object().size), text, s);
}

bool Label::fitsAt(FontSource& fonts, float size) const {
    const Vec2 box = object().size;
    const auto lines = TextLayout::breakLines(fonts, text, size, bold, box.x, wrap);
    // A word broken between characters shows as more pieces than the text has words.
    size_t pieces = 0;
    // Counts runs of characters other than spaces and newlines. "hello" split into "hel" and "lo"
    // gives 2 pieces against 1 word, which fitsAt rejects.
    auto count = [](std::string_view s) {
        size_t n = 0;
        bool in = false;
        for (const char c : s) {
            const bool space = c == ' ' || c == '\n';
            if (!space && !in) ++n;
            in = !space;
        }
        return n;
    };
    const size_t words = count(text);
    for (const auto& l : lines) {
        if (fonts.measure(l, size, bold).x > box.x + 0.5f) return false;
        pieces += count(l);
    }
    if (pieces > words) return false;
    const float height = fonts.lineHeight(size, bold) * lineSpacing * static_cast<float>(lines.size());
    return height <= box.y + 0.5f;
}

float Label::fittedFontSize(FontSource& fonts) const {
    if (!(minFontSize > 0 && minFontSize < fontSize)) return fontSize;
    const Vec2 box = object().size;
    if (fittedText_ == text && fittedFor_[0] == fontSize && fittedFor_[1] == box.x && fittedFor_[2] == box.y)
        return fitted_;
    // Goes down one unit at a time and stops exactly on the minimum, which is accepted untested:
    // from 32 with a minimum of 30.5 it tries 32 and 31, then settles on 30.5.
    float size = fontSize;
    while (size > minFontSize && !fitsAt(fonts, size)) size = std::max(minFontSize, size - 1);
    fittedText_ = text;
    fittedFor_[0] = fontSize;
    fittedFor_[1] = box.x;
    fittedFor_[2] = box.y;
    fitted_ = size;
    return size;
}

Vec2 Label::preferredSize(FontSource& fonts) const {
    const auto lines = TextLayout::breakLines(fonts, text, fontSize, bold, object().size.x, wrap);
    float w = 0;
    for (const auto& l : lines) w = std::max(w, fonts.measure(l, fontSize, bold).x);
    return {w, fonts.lineHeight(fontSize, bold) * lineSpacing * static_cast<float>(lines.size())};
}

}  // namespace qv
