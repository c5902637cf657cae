/*
 * Keeps a value within its two limits and converts between it and the handle's position. draw and
 * valueAt are inverse mappings, so a change to one needs the same change in the other.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/render/Painter.h"

namespace qv {

float Slider::handleRadius() const { return std::min(object().size.y, object().size.x) / 2; }

void Slider::setValueWithoutNotify(float v) {
    // Sorting the ends allows a reversed slider with minValue above maxValue, since std::clamp
    // needs them in order.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    value_ = std::clamp(v, lo, hi);
}

void Slider::setValue(float v) {
    const float before = value_;
    setValueWithoutNotify(v);
    // Compared after clamping, so dragging on past an end reports nothing more.
    if (value_ != before) onValueChanged.invoke(value_);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return clamp01((value_ - minValue) / (maxValue - minValue));
}

float Slider::valueAt(Vec2 local) const {
    const float r = handleRadius();
    const float span = object().size.x - 2 * r;
    // At 200 by 40 the radius is 20 and the span 160, so x = 0 gives (0 + 100 - 20) / 160 = 0.5.
    const float t = span <= 0 ? 0 : clamp01((local.x + object().size.x / 2 - r) / span);
    return minValue + (maxValue - minValue) * t;
}

void Slider::draw(Painter& painter, const Affine&, float) {
    const Vec2 size = object().size;
    const float r = handleRadius();
    const float th = size.y * trackThickness;
    const Rect track = Rect::centered({0, 0}, {size.x, th});
    painter.fillRoundedRect(track, th / 2, tinted(trackColor));
    const float hx = -size.x / 2 + r + (size.x - 2 * r) * normalizedValue();
    if (hx > track.left())
        painter.fillRoundedRect({track.left(), track.y, hx - track.left(), th}, th / 2, tinted(fillColor));
    painter.fillCircle({hx, 0}, r, tinted(handleColor));
    painter.strokeCircle({hx, 0}, r - 1.5f, 3, tinted(Color{0, 0, 0, 0.25f}));
}

}  // namespace qv
