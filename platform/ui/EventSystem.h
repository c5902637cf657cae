#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/SceneWalk.h"

namespace qv {

class Input;
class Object;
class Scene;
class Graphic;
class Selectable;
class TextField;

/// The interface's pointer and text input, run in the scene's input phase. A press goes to the
/// topmost element under the pointer, in draw order: the last drawn raycast target (any enabled
/// control, an Image, ...) whose alpha groups block raycasts. The nearest control at or above that
/// element takes it if it is interactable; otherwise the press is absorbed, so an opaque popup
/// panel keeps clicks off what lies beneath. A click is the pointer going down and up over the
/// same control, also within one frame. Script text events go to the TextField of the named
/// object; keyboard text goes to the focused field.
class EventSystem {
public:
    /// Creates the scene's event system and adds it to the scene's input phase. The scene owns
    /// it; it lives as long as the scene.
    static EventSystem& install(Scene& scene);
    /// The event system installed on a scene, if any.
    static EventSystem* find(const Scene& scene);

    explicit EventSystem(Scene& scene);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    /// One input phase: reads the pointer, the keyboard and the script text events.
    void process(Input& input);

    /// The topmost element hit at a canvas point; null when nothing blocks it.
    Object* raycast(Vec2 canvasPos) const;
    /// The control that a press at this point would reach (null if none, or not interactable).
    Selectable* controlAt(Vec2 canvasPos) const;
    /// The pointer, as of this frame's input phase, is over an interface element (so a tap there
    /// is not meant for the play field).
    bool pointerOverUi() const { return pointerOverUi_; }

    Selectable* pressed() const { return pressed_; }

    // --- keyboard focus -------------------------------------------------------------------------
    // Tab and Shift+Tab move the focus through the controls that can be pressed now in reading
    // order (wrapping), the arrow keys to the nearest one in their direction (Left and Right
    // move a focused slider instead), Enter and Space press the focused control. The first of
    // these keys shows the focus; a pointer press hides it. A focus that can no longer be
    // pressed (a popup came over it) moves to the first control that can.

    /// The controls that can be pressed now, in reading order (top to bottom, rows left to
    /// right): enabled, interactable, and the control a press at their own centre would reach.
    std::vector<Selectable*> focusable() const;
    Selectable* keyFocus() const { return keyFocus_; }
    /// The focus while it is shown (null otherwise): what the focus ring rings.
    Selectable* shownKeyFocus() const { return keyFocusShown_ ? keyFocus_ : nullptr; }
    /// Moves the focus there and shows it.
    void setKeyFocus(Selectable* s);
    /// Asked when Tab goes down: true while Tab belongs to something else (keyboard play in a
    /// level cycles the matching balls with it).
    std::function<bool()> tabTaken;
    TextField* focused() const { return focused_; }
    void setFocus(TextField* field);

private:
    struct Target {
        Graphic* graphic;
        DrawNode node;
        size_t order;
    };
    void collect(std::vector<Target>& out) const;
    const Target* hit(const std::vector<Target>& targets, Vec2 canvasPos) const;
    Selectable* controlOf(const Target* t) const;
    std::vector<Selectable*> focusableAmong(const std::vector<Target>& targets) const;
    /// The keyboard's part of a frame; true when it pressed a control.
    void navigate(const Input& input, const std::vector<Target>& targets);
    static Vec2 toLocal(const Selectable& s, Vec2 canvasPos);

    Scene& scene_;
    Selectable* pressed_ = nullptr;
    TextField* focused_ = nullptr;
    Selectable* keyFocus_ = nullptr;
    bool keyFocusShown_ = false;
    bool tabWasTaken_ = false;
    bool pointerOverUi_ = false;
    Vec2 lastPointer_{};
    bool walked_ = false;
};

/// The canvas position of the centre of the object named `name` (for scripts, which turn it
/// into a press and release at that point through the ordinary input path); nothing if no
/// object has that name.
std::optional<Vec2> pressByName(const Scene& scene, std::string_view name);

}  // namespace qv
