#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace qv {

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
    void typeText(std::string objectName, std::string text) {
        text_.push_back({std::move(objectName), std::move(text)});
    }
    /// Keys typed on a keyboard (window only): UTF-8 text and erasures, for the focused text field.
    void keyboardText(const std::string& utf8) { typed_ += utf8; }
    void keyboardBackspace() { ++backspaces_; }
    /// Called by the engine after each frame: edge flags last one frame.
    void endFrame() {
        down_ = up_ = back_ = false;
        text_.clear();
        typed_.clear();
        backspaces_ = 0;
    }

    // --- read by the game --------------------------------------------------------------------
    /// The primary pointer (touch or left button) went down in this frame.
    bool pointerDown() const { return down_; }
    bool pointerUp() const { return up_; }
    bool pointerHeld() const { return held_; }
    Vec2 pointerPosition() const { return position_; }
    /// The back key (Escape on the desktop) went down in this frame.
    bool backDown() const { return back_; }
    const std::vector<TextEvent>& textEvents() const { return text_; }
    const std::string& typedText() const { return typed_; }
    int backspaces() const { return backspaces_; }

private:
    bool down_ = false, up_ = false, held_ = false, back_ = false;
    Vec2 position_{};
    std::vector<TextEvent> text_;
    std::string typed_;
    int backspaces_ = 0;
};

}  // namespace qv
