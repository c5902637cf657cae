#include "platform/ui/Label.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/core/Presentation.h"
#include "platform/render/FontSource.h"
#include "platform/render/TextLayout.h"

namespace qv {

float Label::displaySize() const { return fontSize * presentation().textScale; }

float Label::smallestSize() const { return minFontSize > 0 && minFontSize < fontSize ? minFontSize : fontSize; }

TextStyle Label::style() const {
    TextStyle s;
    s.fontSize = displaySize();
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
    if (painter.fonts() && s.fontSize > smallestSize()) s.fontSize = fittedFontSize(*painter.fonts());
    painter.text(Rect::centered({0, 0}, object().size), text, s);
}

bool Label::fitsAt(FontSource& fonts, float size) const {
    const Vec2 box = object().size;
    // Half a canvas unit of slack; a label a fraction of a unit high (a ball's) gets its share.
    const float slack = fontSize >= 8 ? 0.5f : fontSize / 16;
    const auto lines = TextLayout::breakLines(fonts, text, size, bold, box.x, wrap);
    // A word broken between characters shows as more pieces than the text has words.
    size_t pieces = 0;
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
        if (fonts.measure(l, size, bold).x > box.x + slack) return false;
        pieces += count(l);
    }
    if (pieces > words) return false;
    const float height = fonts.lineHeight(size, bold) * lineSpacing * static_cast<float>(lines.size());
    return height <= box.y + slack;
}

float Label::fittedFontSize(FontSource& fonts) const {
    const float top = displaySize();
    const float floor = smallestSize();
    if (!(top > floor)) return top;
    const Vec2 box = object().size;
    if (fittedText_ == text && fittedFor_[0] == fontSize && fittedFor_[1] == top && fittedFor_[2] == box.x &&
        fittedFor_[3] == box.y)
        return fitted_;
    // Larger text keeps a one-line label on one line (a title, a button), and a label drawn
    // larger never ends up smaller than at its own size. Ball labels are a fraction of a unit.
    const bool oneLine = top > fontSize && TextLayout::breakLines(fonts, text, floor, bold, box.x, wrap).size() <= 1;
    auto fits = [&](float size) {
        return fitsAt(fonts, size) &&
               (!oneLine || TextLayout::breakLines(fonts, text, size, bold, box.x, wrap).size() <= 1);
    };
    const float step = fontSize >= 8 ? 1.f : fontSize / 32;
    float size = top;
    while (size > floor && !fits(size)) size = std::max(floor, size - step);
    fittedText_ = text;
    fittedFor_[0] = fontSize;
    fittedFor_[1] = top;
    fittedFor_[2] = box.x;
    fittedFor_[3] = box.y;
    fitted_ = size;
    return size;
}

Vec2 Label::preferredSize(FontSource& fonts) const {
    const float size = displaySize();
    const auto lines = TextLayout::breakLines(fonts, text, size, bold, object().size.x, wrap);
    float w = 0;
    for (const auto& l : lines) w = std::max(w, fonts.measure(l, size, bold).x);
    return {w, fonts.lineHeight(size, bold) * lineSpacing * static_cast<float>(lines.size())};
}

}  // namespace qv
