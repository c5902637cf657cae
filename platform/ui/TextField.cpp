/*
 * Edits and draws a UTF-8 text with a caret and a selection. Caret and anchor are byte offsets,
 * kept at character starts or the text's end, and the selection lies between them. Typing,
 * deleting, cutting and pasting all end in replaceSelection, which applies the character limit,
 * moves the caret and then reports the change. Clicks and drawing both split the text with
 * TextLayout::breakLines and map the lines back to byte offsets through lineStarts, so both must
 * use the same width, font size and wrapping.
 */
#include "platform/ui/TextField.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Clipboard.h"
#include "platform/core/Context.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/render/FontSource.h"
#include "platform/render/Painter.h"
#include "platform/render/TextLayout.h"

namespace qv {

namespace {

// UTF-8 bytes of the form 10xxxxxx continue a character; any other byte starts one.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int countChars(const std::string& s) {
    int n = 0;
    for (char c : s)
        if (!isContinuation(c)) ++n;
    return n;
}

/// The first `n` characters of s.
std::string firstChars(const std::string& s, int n) {
    size_t i = 0;
    int count = 0;
    while (i < s.size()) {
        if (!isContinuation(s[i])) {
            // Stops at the first byte of character n + 1, so the last character kept has all its
            // bytes. For a two-byte letter followed by "a" and n = 1, it stops at i = 2 and
            // returns both bytes of the letter.
            if (count == n) break;
            ++count;
        }
        ++i;
    }
    return s.substr(0, i);
}

// Null when the object has no scene or the scene has no context; callers then skip the clipboard.
Clipboard* clipboardOf(const Object& o) {
    const Scene* s = o.scene();
    return s && s->hasContext() ? s->context().clipboard : nullptr;
}

}  // namespace

// A limit of 0 or less means no limit. The limit counts characters, not bytes.
std::string TextField::limited(const std::string& utf8) const {
    return characterLimit > 0 ? firstChars(utf8, characterLimit) : utf8;
}

// Steps back over continuation bytes to the start of the character before `at`; at 0 it stays
// there.
size_t TextField::previousBoundary(size_t at) const {
    if (at == 0) return 0;
    --at;
    while (at > 0 && isContinuation(text_[at])) --at;
    return at;
}

size_t TextField::nextBoundary(size_t at) const {
    if (at >= text_.size()) return text_.size();
    ++at;
    while (at < text_.size() && isContinuation(text_[at])) ++at;
    return at;
}

void TextField::moveCaretTo(size_t offset, bool extend) {
    // An offset past the end becomes the end, and one inside a character moves back to its first
    // byte, so later cuts cannot split a character.
    if (offset > text_.size()) offset = text_.size();
    while (offset > 0 && offset < text_.size() && isContinuation(text_[offset])) --offset;
    caret_ = offset;
    // Leaving the anchor behind is what makes or extends a selection; moving it along clears the
    // selection.
    if (!extend) anchor_ = caret_;
}

// Takes the text from before the edit, so replacing a selection with the same characters reports
// nothing.
void TextField::changed(const std::string& before) {
    if (text_ != before) onValueChanged.invoke(text_);
}

void TextField::setTextWithoutNotify(const std::string& utf8) {
    text_ = limited(utf8);
    caret_ = anchor_ = text_.size();
}

void TextField::setText(const std::string& utf8) {
    const std::string before = text_;
    setTextWithoutNotify(utf8);
    changed(before);
}

void TextField::replaceSelection(const std::string& utf8) {
    const std::string before = text_;
    const size_t from = selectionStart(), to = selectionEnd();
    std::string insert = utf8;
    if (characterLimit > 0) {
        // The selected characters are about to go, so they count as room: with a limit of 5, a
        // full text and 2 characters selected, 2 new ones fit.
        const int room = characterLimit - (countChars(text_) - countChars(text_.substr(from, to - from)));
        // A negative room must become 0, because firstChars would never reach a negative count and
        // would return the whole string.
        insert = firstChars(insert, room < 0 ? 0 : room);
    }
    text_ = text_.substr(0, from) + insert + text_.substr(to);
    // The caret is settled before listeners run, so they see a text and caret that belong
    // together.
    caret_ = anchor_ = from + insert.size();
    changed(before);
}

void TextField::typeText(const std::string& utf8) {
    std::string add;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\r') {
            // A pasted "\r\n" is one line break; a lone "\r" is one as well.
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
            if (multiLine) add += '\n';
            continue;
        }
        // A single-line field drops line breaks without putting a space in their place: "a\nb"
        // becomes "ab".
        if (c == '\n' && !multiLine) continue;
        // The cast matters where char is signed: bytes of multi-byte characters would be negative
        // there and be dropped as control codes.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') continue;
        add += c;
    }
    if (!add.empty() || selectionStart() != selectionEnd()) replaceSelection(add);
}

void TextField::backspace(int count) {
    if (selectionStart() != selectionEnd()) {
        replaceSelection("");
        // Removing the selection uses up one of the requested steps.
        --count;
    }
    for (int i = 0; i < count && caret_ > 0; ++i) {
        // Selects the character before the caret and replaces it with nothing, so each deleted
        // character is reported as a change of its own.
        anchor_ = caret_;
        caret_ = previousBoundary(caret_);
        replaceSelection("");
    }
}

void TextField::deleteForward() {
    if (selectionStart() == selectionEnd()) {
        if (caret_ >= text_.size()) return;
        // Selects the character after the caret, so the replacement below removes it whole.
        anchor_ = nextBoundary(caret_);
    }
    replaceSelection("");
}

void TextField::apply(const TextEdit& e) {
    using K = TextEdit::Kind;
    const bool selecting = selectionStart() != selectionEnd();
    switch (e.kind) {
        case K::Text:
            typeText(e.text);
            break;
        case K::Backspace:
            backspace(1);
            break;
        case K::Delete:
            deleteForward();
            break;
        case K::Left:
            // Without Shift a selection collapses to its start.
            moveCaretTo(!e.extend && selecting ? selectionStart() : previousBoundary(caret_), e.extend);
            break;
        case K::Right:
            moveCaretTo(!e.extend && selecting ? selectionEnd() : nextBoundary(caret_), e.extend);
            break;
        case K::Home:
            moveCaretTo(0, e.extend);
            break;
        case K::End:
            moveCaretTo(text_.size(), e.extend);
            break;
        case K::SelectAll:
            anchor_ = 0;
            caret_ = text_.size();
            break;
        case K::Copy:
        case K::Cut:
            // With nothing selected the clipboard keeps its contents.
            if (!selecting) break;
            if (Clipboard* c = clipboardOf(object())) c->setText(selectedText());
            if (e.kind == K::Cut) replaceSelection("");
            break;
        case K::Paste:
            // Pasting goes through typeText, so line breaks, control codes and the character limit
            // are treated as for typed text.
            if (Clipboard* c = clipboardOf(object())) typeText(c->text());
            break;
    }
}

namespace {

/// Where each laid-out line starts in the text: the lines are the text's own characters, with
/// spaces and line breaks at the wraps left out.
std::vector<size_t> lineStarts(const std::string& text, const std::vector<std::string>& lines) {
    std::vector<size_t> starts;
    size_t at = 0;
    for (const std::string& l : lines) {
        // Searching from the end of the previous line skips the blanks lost at a wrap: for "ab cd"
        // split into "ab" and "cd", the second search starts at 2 and finds 3.
        const size_t found = l.empty() ? std::string::npos : text.find(l, at);
        if (found != std::string::npos) {
            at = found;
        } else {
            while (at < text.size() && (text[at] == '\n' || text[at] == ' ')) ++at;
        }
        starts.push_back(at);
        at += l.size();
    }
    return starts;
}

}  // namespace

void TextField::handlePointerDown(Vec2 local) {
    focused_ = true;
    // The caret goes to the character nearest the click on its line.
    const Scene* s = object().scene();
    FontSource* fonts = s && s->hasContext() ? s->context().fonts : nullptr;
    // With no text or no means of measuring it, the caret simply goes to the end.
    if (!fonts || text_.empty()) {
        moveCaretTo(text_.size());
        return;
    }
    const Vec2 size = object().size;
    const float innerW = std::max(0.f, size.x - 2 * padding);
    const auto lines = TextLayout::breakLines(*fonts, text_, fontSize, false, innerW, multiLine);
    const auto starts = lineStarts(text_, lines);
    const float lineH = fonts->lineHeight(fontSize, false);
    size_t line = lines.size() - 1;
    if (multiLine) {
        const float fromTop = (size.y / 2 - padding) - local.y;
        // With y up, lines count downwards from the inner top edge. At height 100, padding 10 and
        // line height 20, a click at y = 15 is 25 below that edge, so k = 1, the second line.
        // Clicks above or below the text are clamped to the first or last line.
        const long k = static_cast<long>(std::floor(fromTop / lineH));
        line = static_cast<size_t>(std::clamp<long>(k, 0, static_cast<long>(lines.size()) - 1));
    }
    const float x = local.x - (-size.x / 2 + padding);
    const std::string& l = lines[line];
    size_t best = 0;
    float bestDist = std::fabs(x);
    // Compares the click with the width of each prefix that ends on a whole character. For widths
    // 0, 10 and 20 and a click at 14 the distances are 14, 4 and 6, so the caret goes after the
    // first character; a tie keeps the earlier place.
    for (size_t i = 1; i <= l.size(); ++i) {
        if (i < l.size() && isContinuation(l[i])) continue;
        const float d = std::fabs(fonts->measure(l.substr(0, i), fontSize, false).x - x);
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    moveCaretTo(starts[line] + best);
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
    FontSource* fonts = painter.fonts();
    std::vector<std::string> lines;
    std::vector<size_t> starts;
    float lineH = 0;
    if (fonts && !empty) {
        lines = TextLayout::breakLines(*fonts, text_, fontSize, false, inner.w, style.wrap);
        starts = lineStarts(text_, lines);
        lineH = fonts->lineHeight(fontSize, false);
    }
    // Top of line k in canvas units (y up).
    auto lineTop = [&](size_t k, size_t count) {
        if (multiLine) return inner.top() - lineH * static_cast<float>(k);
        return inner.center().y + lineH * static_cast<float>(count) / 2 - lineH * static_cast<float>(k);
    };
    // The selection, behind the text, line by line.
    if (fonts && !empty && focused_ && selectionStart() != selectionEnd()) {
        for (size_t k = 0; k < lines.size(); ++k) {
            // Clips the selection to this line. For lines starting at 0 ("ab") and 3 ("cd"), a
            // selection from 1 to 4 gives 1 to 2 on the first and 3 to 4 on the second.
            const size_t a = std::max(selectionStart(), starts[k]);
            const size_t b = std::min(selectionEnd(), starts[k] + lines[k].size());
            // Skipping lines the selection misses also keeps the unsigned subtractions below from
            // wrapping around.
            if (a >= b) continue;
            const float x0 = inner.left() + fonts->measure(lines[k].substr(0, a - starts[k]), fontSize, false).x;
            const float x1 = inner.left() + fonts->measure(lines[k].substr(0, b - starts[k]), fontSize, false).x;
            const float top = lineTop(k, lines.size());
            painter.fillRoundedRect(Rect{x0, top - lineH, x1 - x0, lineH}, 4, tinted(selectionColor));
        }
    }
    style.color = tinted(empty ? placeholderColor : textColor);
    painter.text(inner, empty ? placeholder : text_, style);

    // A blinking caret at the caret position.
    if (!focused_ || !fonts) return;
    const double t = object().scene() ? object().scene()->time() : 0;
    // Visible in the first half of each second of scene time: shown at 2.3, hidden at 2.7. Without
    // a scene the time stays 0 and the caret does not blink.
    if (std::fmod(t, 1.0) >= 0.5) return;
    // The line height was not measured above when the text is empty, but the caret still needs it.
    if (lineH == 0) lineH = fonts->lineHeight(fontSize, false);
    size_t k = 0;
    float x = inner.left() + 3;
    if (!empty) {
        k = lines.size() - 1;
        // The first matching line wins, so a caret right after a line's last character is drawn at
        // that line's end.
        for (size_t i = 0; i < lines.size(); ++i)
            if (caret_ >= starts[i] && caret_ <= starts[i] + lines[i].size()) {
                k = i;
                break;
            }
        // The inner min turns a caret before the line's start into 0 instead of a huge unsigned
        // number; the outer one stops at the line's end.
        const size_t into = std::min(caret_ - std::min(caret_, starts[k]), lines[k].size());
        x = inner.left() + fonts->measure(lines[k].substr(0, into), fontSize, false).x + 2;
    }
    const float top = lineTop(k, empty ? 1 : lines.size());
    painter.line({x, top - lineH * 0.1f}, {x, top - lineH * 0.9f}, 3, tinted(textColor));
}

}  // namespace qv
