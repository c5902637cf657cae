#pragma once

#include "platform/core/Math.h"
#include "platform/ui/Label.h"

namespace qv {

/// How a ball's label is drawn, as a text material would give it: the plain look of every ball
/// and the outlined one of balls an ability pinned to a word.
struct TextMaterial {
    bool outline = false;
    Color outlineColor{0, 0, 0, 1};
    /// In the label's own units (world units on a ball).
    float outlineWidth = 0.03f;

    void applyTo(Label& label) const {
        label.outline = outline;
        label.outlineColor = outlineColor;
        label.outlineWidth = outlineWidth;
    }
    bool isOn(const Label& label) const {
        return label.outline == outline && label.outlineColor == outlineColor && label.outlineWidth == outlineWidth;
    }
};

}  // namespace qv
