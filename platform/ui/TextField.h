#pragma once

#include <string>

#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

namespace qv {

/// A box the player types into: a click focuses it, and while focused the window's keyboard
/// text goes into it (Backspace erases). Scripts set its text by the object's name. Shows the
/// placeholder in grey while empty.
class TextField final : public Selectable {
public:
    std::string placeholder;
    Event<const std::string&> onValueChanged;

    const std::string& text() const { return text_; }
    /// Replaces the text (cut to characterLimit); onValueChanged runs if it changed.
    void setText(const std::string& utf8);
    void setTextWithoutNotify(const std::string& utf8);
    /// Appends typed text at the end; line breaks only when multiLine.
    void typeText(const std::string& utf8);
    /// Erases `count` characters from the end.
    void backspace(int count = 1);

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
    float cornerRadius = 16;

    void draw(Painter& painter, const Affine& toCanvas, float alpha) override;

protected:
    void handlePointerDown(Vec2) override { focused_ = true; }

private:
    std::string limited(const std::string& utf8) const;
    std::string text_;
    bool focused_ = false;
};

}  // namespace qv
