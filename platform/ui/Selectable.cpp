#include "platform/ui/Selectable.h"

#include "platform/core/Object.h"
#include "platform/render/SceneWalk.h"

namespace qv {

bool Selectable::isInteractable() const {
    if (!interactable || !enabled || !object().activeInHierarchy()) return false;
    return drawNodeOf(object()).interactable;
}

Graphic* Selectable::tintTarget() {
    if (targetGraphic) return targetGraphic;
    const auto& components = object().components();
    if (foundTarget_ && foundAmong_ == components.size()) return foundTarget_;
    foundTarget_ = this;
    foundAmong_ = components.size();
    for (auto& c : components)
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g != this && !dynamic_cast<Selectable*>(g)) {
            foundTarget_ = g;
            break;
        }
    return foundTarget_;
}

void Selectable::OnAnimate(float) {
    // Only the control's own flag fades it: groups turn interaction off during popup
    // transitions, and a flash of grey there would look broken.
    tintTarget()->tint = !interactable ? disabledColor : pressed_ ? pressedColor : normalColor;
}

}  // namespace qv
