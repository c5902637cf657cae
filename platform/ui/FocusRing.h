#pragma once

#include "platform/render/Graphic.h"

namespace qv {

/// Draws the keyboard focus: a gold ring round the control that Enter presses, while the
/// scene's event system shows it (after a Tab or an arrow key, until the pointer is used). Put
/// it on a root drawn after every other, so the ring lies on top of what it rings.
class FocusRing final : public Graphic {
public:
    Color color = Color::rgb(255, 196, 40);
    Color inner{1, 1, 1, 1};
    float width = 10;
    /// Space between the control's rectangle and the ring, in canvas units.
    float gap = 8;

    void draw(Painter& painter, const Affine& toCanvas, float alpha) override;
};

}  // namespace qv
