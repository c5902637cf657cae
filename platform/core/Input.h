#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace qv {

/// Keys the game reads besides the back key (Escape) and typed text.
enum class Key { Space, Return, Tab, Left, Right, Up, Down, BackTab };
inline constexpr int kKeyCount = 8;

/// "space", "return", "tab", "left", "right", "up", "down", "backtab" (Shift+Tab), as input
/// scripts name them; "enter" is also Return.
inline bool keyFromName(std::string_view name, Key& out) {
    static constexpr std::string_view names[kKeyCount] = {"space", "return", "tab",  "left",
                                                          "right", "up",     "down", "backtab"};
    if (name == "enter") {
        out = Key::Return;
        return true;
    }
    for (int i = 0; i < kKeyCount; ++i)
        if (names[i] == name) {
            out = static_cast<Key>(i);
            return true;
        }
    return false;
}

/// One editing step for the focused text field, in the order the keyboard gave them.
struct TextEdit {
    enum class Kind { Text, Backspace, Delete, Left, Right, Home, End, SelectAll, Copy, Cut, Paste };
    Kind kind = Kind::Text;
    /// The typed UTF-8 text (Kind::Text).
    std::string text;
    /// Shift held: the move extends the selection.
    bool extend = false;
};

/// Input of one frame, in canvas units (origin at the canvas centre, y up). The backend (window
/// or script) queues events before the frame; the scene's input phase reads them.
class Input {
public:
    struct TextEvent {
        std::string objectName;
        std::string text;
    };

    // --- filled by the backend -----------------------------------------------------------------
    void pointerPressed(Vec2 canvasPos) {
        down_ = true;
        held_ = true;
        position_ = canvasPos;
    }
    void pointerReleased(Vec2 canvasPos) {
        up_ = true;
        held_ = false;
        position_ = canvasPos;
    }
    void pointerMoved(Vec2 canvasPos) { position_ = canvasPos; }
    void backPressed() { back_ = true; }
    void keyPressed(Key k) { keys_[static_cast<size_t>(k)] = true; }
    void typeText(std::string objectName, std::string text) {
        text_.push_back({std::move(objectName), std::move(text)});
    }
    /// Keys typed on a keyboard (window only): UTF-8 text and erasures, for the focused text field.
    void keyboardText(const std::string& utf8) {
        typed_ += utf8;
        edits_.push_back({TextEdit::Kind::Text, utf8, false});
    }
    void keyboardBackspace() {
        ++backspaces_;
        edits_.push_back({TextEdit::Kind::Backspace, "", false});
    }
    /// A file dropped onto the window (its path).
    void fileDropped(std::string path) { dropped_.push_back(std::move(path)); }
    /// An editing key (moves, deletion, the clipboard) for the focused text field.
    void keyboardEdit(TextEdit::Kind kind, bool extend = false) { edits_.push_back({kind, "", extend}); }
    /// Called by the engine after each frame: edge flags last one frame.
    void endFrame() {
        down_ = up_ = back_ = false;
        keys_.fill(false);
        text_.clear();
        typed_.clear();
        backspaces_ = 0;
        edits_.clear();
        dropped_.clear();
    }

    // --- read by the game --------------------------------------------------------------------
    /// The primary pointer (touch or left button) went down in this frame.
    bool pointerDown() const { return down_; }
    bool pointerUp() const { return up_; }
    bool pointerHeld() const { return held_; }
    Vec2 pointerPosition() const { return position_; }
    /// The back key (Escape on the desktop) went down in this frame.
    bool backDown() const { return back_; }
    /// The key went down in this frame (held keys repeating do not count).
    bool keyDown(Key k) const { return keys_[static_cast<size_t>(k)]; }
    const std::vector<TextEvent>& textEvents() const { return text_; }
    const std::string& typedText() const { return typed_; }
    int backspaces() const { return backspaces_; }
    /// Every keyboard edit of this frame, typed text and erasures included, in order.
    const std::vector<TextEdit>& textEdits() const { return edits_; }
    /// Files dropped onto the window in this frame.
    const std::vector<std::string>& droppedFiles() const { return dropped_; }

private:
    bool down_ = false, up_ = false, held_ = false, back_ = false;
    std::array<bool, kKeyCount> keys_{};
    Vec2 position_{};
    std::vector<TextEvent> text_;
    std::string typed_;
    int backspaces_ = 0;
    std::vector<TextEdit> edits_;
    std::vector<std::string> dropped_;
};

}  // namespace qv
