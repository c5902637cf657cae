#pragma once

#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

namespace qv {

/// A clickable element. Its look is whatever graphic sits on the object (an Image panel, a
/// Label child); the button tints that graphic while pressed. onClick runs when the pointer goes
/// down and up over the button (also within one frame), from the frame's input phase.
class Button final : public Selectable {
public:
    Event<> onClick;

protected:
    void handleClick() override { onClick.invoke(); }
};

}  // namespace qv
