#pragma once

#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

namespace qv {

/// An on/off control; a click flips it. Drawn as a switch or a check box in the object's
/// rectangle, or not at all (Style::None: the scene shows the state with its own objects).
class Toggle final : public Selectable {
public:
    enum class Style { Switch, Checkbox, None };

    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    /// onValueChanged runs if the state changed.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { isOn_ = on; }

    Style style = Style::Switch;
    Color onColor = Color::rgb(84, 196, 110);
    Color offColor = Color::rgb(90, 94, 112);
    Color knobColor{1, 1, 1, 1};

    void draw(Painter& painter, const Affine& toCanvas, float alpha) override;

protected:
    void handleClick() override { setIsOn(!isOn_); }

private:
    bool isOn_ = false;
};

}  // namespace qv
