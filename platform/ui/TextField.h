#pragma once

#include <string>

#include "platform/core/Input.h"
#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

namespace qv {

/// A box the player types into: a click focuses it and puts the caret there; while focused the
/// keyboard's text (from the keyboard layout, so Greek typing works) goes in at the caret,
/// replacing any selection. Left/Right/Home/End move the caret (with Shift they select),
/// Backspace and Delete erase, and Ctrl+A/C/X/V select all, copy, cut and paste through the
/// desktop's clipboard. Scripts set its text by the object's name. Shows the placeholder in grey
/// while empty. Positions are byte offsets into the UTF-8 text, always on a character boundary.
class TextField final : public Selectable {
public:
    std::string placeholder;
    Event<const std::string&> onValueChanged;

    const std::string& text() const { return text_; }
    /// Replaces the text (cut to characterLimit), caret at the end; onValueChanged runs if it changed.
    void setText(const std::string& utf8);
    void setTextWithoutNotify(const std::string& utf8);
    /// Inserts typed text at the caret over the selection; line breaks only when multiLine.
    void typeText(const std::string& utf8);
    /// Erases the selection, or `count` characters before the caret.
    void backspace(int count = 1);
    /// Erases the selection, or the character after the caret.
    void deleteForward();
    /// One keyboard edit (see Input::textEdits).
    void apply(const TextEdit& edit);

    size_t caret() const { return caret_; }
    /// Start and end of the selection (equal when nothing is selected).
    size_t selectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    size_t selectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    std::string selectedText() const { return text_.substr(selectionStart(), selectionEnd() - selectionStart()); }
    /// Moves the caret to a byte offset (snapped back to a character start); extend keeps the anchor.
    void moveCaretTo(size_t offset, bool extend = false);

    bool focused() const { return focused_; }
    void setFocused(bool f) { focused_ = f; }

    /// Characters (code points) at most; 0: no limit.
    int characterLimit = 0;
    bool multiLine = false;
    float fontSize = 40;
    float padding = 20;
    Color textColor = Color::rgb(30, 32, 44);
    Color placeholderColor = Color::rgb(140, 144, 160);
    Color backgroundColor{1, 1, 1, 1};
    Color outlineColor = Color::rgb(180, 184, 200);
    Color focusColor = Color::rgb(255, 170, 40);
    Color selectionColor = Color::rgb(170, 205, 255);
    float cornerRadius = 16;

    void draw(Painter& painter, const Affine& toCanvas, float alpha) override;

protected:
    void handlePointerDown(Vec2 local) override;

private:
    /// Replaces the selection with `utf8` (already filtered), keeping the character limit.
    void replaceSelection(const std::string& utf8);
    size_t previousBoundary(size_t at) const;
    size_t nextBoundary(size_t at) const;
    void changed(const std::string& before);
    std::string limited(const std::string& utf8) const;
    std::string text_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
    bool focused_ = false;
};

}  // namespace qv
