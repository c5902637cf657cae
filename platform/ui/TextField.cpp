#include "platform/ui/TextField.h"

#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/render/FontSource.h"
#include "platform/render/Painter.h"
#include "platform/render/TextLayout.h"

namespace qv {

namespace {
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::string TextField::limited(const std::string& utf8) const {
    std::string out;
    int count = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (!isContinuation(c)) {
            if (characterLimit > 0 && count == characterLimit) break;
            ++count;
        }
        out += c;
    }
    return out;
}

void TextField::setTextWithoutNotify(const std::string& utf8) { text_ = limited(utf8); }

void TextField::setText(const std::string& utf8) {
    const std::string before = text_;
    setTextWithoutNotify(utf8);
    if (text_ != before) onValueChanged.invoke(text_);
}

void TextField::typeText(const std::string& utf8) {
    std::string add;
    for (char c : utf8) {
        if (c == '\r') continue;
        if (c == '\n' && !multiLine) continue;
        add += c;
    }
    if (!add.empty()) setText(text_ + add);
}

void TextField::backspace(int count) {
    std::string t = text_;
    for (int i = 0; i < count && !t.empty(); ++i) {
        while (!t.empty() && isContinuation(t.back())) t.pop_back();
        if (!t.empty()) t.pop_back();
    }
    setText(t);
}

void TextField::draw(Painter& painter, const Affine&, float) {
    const Vec2 size = object().size;
    const Rect box = Rect::centered({0, 0}, size);
    painter.fillRoundedRect(box, cornerRadius, tinted(backgroundColor));
    painter.strokeRoundedRect(Rect::centered({0, 0}, {size.x - 3, size.y - 3}), cornerRadius, focused_ ? 5.f : 3.f,
                              tinted(focused_ ? focusColor : outlineColor));
    const Rect inner{box.x + padding, box.y + padding, std::max(0.f, box.w - 2 * padding),
                     std::max(0.f, box.h - 2 * padding)};
    TextStyle style;
    style.fontSize = fontSize;
    style.hAlign = HAlign::Left;
    style.vAlign = multiLine ? VAlign::Top : VAlign::Middle;
    style.wrap = multiLine;
    const bool empty = text_.empty();
    style.color = tinted(empty ? placeholderColor : textColor);
    painter.text(inner, empty ? placeholder : text_, style);

    // A blinking caret after the last character.
    FontSource* fonts = painter.fonts();
    if (!focused_ || !fonts) return;
    const double t = object().scene() ? object().scene()->time() : 0;
    if (std::fmod(t, 1.0) >= 0.5) return;
    const float lineH = fonts->lineHeight(fontSize, false);
    const auto lines = TextLayout::breakLines(*fonts, text_, fontSize, false, inner.w, style.wrap);
    const std::string& last = empty ? std::string() : lines.back();
    const float x = inner.left() + fonts->measure(last, fontSize, false).x + 3;
    float top = inner.center().y + lineH / 2;
    if (multiLine) top = inner.top() - lineH * static_cast<float>(lines.size() - 1);
    painter.line({x, top - lineH * 0.1f}, {x, top - lineH * 0.9f}, 3, tinted(textColor));
}

}  // namespace qv
