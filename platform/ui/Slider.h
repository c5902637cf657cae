#pragma once

#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

namespace qv {

/// A horizontal slider across the object's width: a track, its filled part and a round handle.
/// Pressing on the track jumps the value there, dragging follows the pointer. Setting the value
/// from code reports the change as well (the settings screen stores its volumes that way).
class Slider final : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    Event<float> onValueChanged;

    float value() const { return value_; }
    /// Clamps to minValue..maxValue; onValueChanged runs if the value changed.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    /// The value under a point of the object's local units (the handle's centre stays on the track).
    float valueAt(Vec2 local) const;
    /// 0..1 position of the value between minValue and maxValue.
    float normalizedValue() const;

    Color trackColor = Color::rgb(60, 66, 96);
    Color fillColor = Color::rgb(255, 196, 64);
    Color handleColor{1, 1, 1, 1};
    /// Track thickness as a share of the object's height.
    float trackThickness = 0.35f;

    void draw(Painter& painter, const Affine& toCanvas, float alpha) override;

protected:
    void handlePointerDown(Vec2 local) override { setValue(valueAt(local)); }
    void handleDrag(Vec2 local) override { setValue(valueAt(local)); }

private:
    float handleRadius() const;
    float value_ = 0;
};

}  // namespace qv
