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
    painter.text(Rect::centered({0, 0}, object().size), text, style());
}

Vec2 Label::preferredSize(FontSource& fonts) const {
    const auto lines = TextLayout::breakLines(fonts, text, fontSize, bold, object().size.x, wrap);
    float w = 0;
    for (const auto& l : lines) w = std::max(w, fonts.measure(l, fontSize, bold).x);
    return {w, fonts.lineHeight(fontSize, bold) * lineSpacing * static_cast<float>(lines.size())};
}

}  // namespace qv
