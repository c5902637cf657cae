/*
 * Keeps an on/off state and draws it in the object's rectangle in one of three styles. Each draw
 * reads the state afresh, so a change needs no redraw request here.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/render/Painter.h"

namespace qv {

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    // Stored before the event runs, so a listener that sets the same value again returns at the
    // check above instead of recursing.
    isOn_ = on;
    onValueChanged.invoke(isOn_);
}

void Toggle::draw(Painter& painter, const Affine&, float) {
    const Vec2 size = object().size;
    if (style == Style::None || size.x <= 0 || size.y <= 0) return;
    if (style == Style::Switch) {
        // A 64 x 100 object gives h = 40 and w = 64.
        const float h = std::min(size.y, size.x / 1.6f);
        const float w = std::min(size.x, h * 2);
        const Rect track = Rect::centered({0, 0}, {w, h});
        painter.fillRoundedRect(track, h / 2, tinted(isOn_ ? onColor : offColor));
        const float r = h / 2 - h * 0.1f;
        const float x = isOn_ ? track.right() - h / 2 : track.left() + h / 2;
        painter.fillCircle({x, 0}, r, tinted(knobColor));
        return;
    }
    const float s = std::min(size.x, size.y);
    const Rect box = Rect::centered({0, 0}, {s, s});
    painter.fillRoundedRect(box, s * 0.18f, tinted(isOn_ ? onColor : offColor));
    if (isOn_) {
        const float w = s * 0.12f;
        painter.line({-s * 0.28f, 0}, {-s * 0.08f, -s * 0.22f}, w, tinted(knobColor));
        painter.line({-s * 0.08f, -s * 0.22f}, {s * 0.3f, s * 0.24f}, w, tinted(knobColor));
    }
}

}  // namespace qv
