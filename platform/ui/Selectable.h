#pragma once

#include "platform/render/Graphic.h"

namespace qv {

class EventSystem;

/// Base of the controls the pointer works (Button, Slider, Toggle, TextField). A control is hit
/// on its own rectangle, or through any raycast-target graphic below it (a press on a button's
/// icon reaches the button). It takes input while it is enabled, active, `interactable`, and every
/// alpha group above it is interactable. It tints `targetGraphic` by its state: pressed
/// feedback, and a faded look while not interactable.
class Selectable : public Graphic {
public:
    Selectable() { raycastTarget = true; }

    bool interactable = true;
    /// The keyboard focus comes here first, when it comes to a screen that shows this control
    /// (the map's next level, a popup's main button).
    bool focusFirst = false;
    /// The graphic tinted by the state; when unset, the first other graphic on the object (a
    /// button's Image), else the control itself.
    Graphic* targetGraphic = nullptr;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// The pointer went down on this control and has not been released yet.
    bool pressed() const { return pressed_; }
    /// Enabled, active in the hierarchy, interactable, and allowed by the alpha groups above.
    bool isInteractable() const;

    void draw(Painter&, const Affine&, float) override {}
    void OnAnimate(float dt) override;

protected:
    friend class EventSystem;
    /// The pointer went down on the control (local units of the control's object).
    virtual void handlePointerDown(Vec2 local) { (void)local; }
    /// The pointer moved while held after going down on the control.
    virtual void handleDrag(Vec2 local) { (void)local; }
    /// Down and up over this control: a click.
    virtual void handleClick() {}

private:
    Graphic* tintTarget();
    bool pressed_ = false;
    // The graphic found on the object, kept until a component is added to it (none go away).
    Graphic* foundTarget_ = nullptr;
    size_t foundAmong_ = 0;
};

}  // namespace qv
