#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

class Painter;

/// Base of every component that draws. The renderer calls draw once per frame while the object
/// is active in the hierarchy and the component enabled, in draw order: roots in scene order,
/// parents before children, siblings in order; within a root, a higher sortingOrder draws later.
class Graphic : public Component {
public:
    /// Draws in the object's local units (its rectangle is `object().size` centred on the
    /// origin). The painter's transform and alpha are already set to `toCanvas` and `alpha`.
    virtual void draw(Painter& painter, const Affine& toCanvas, float alpha) = 0;
    /// Whether a point in local units lies on the graphic, for pointer hits. Default: the
    /// object's rectangle.
    virtual bool hitTest(Vec2 local) const;

    /// Within a root, graphics with a higher order draw above those with a lower one.
    int sortingOrder = 0;
    /// Pointer hits stop here (and go to the nearest control at or above this object).
    bool raycastTarget = false;
    /// Multiplied into the graphic's colours (controls tint their graphic while pressed).
    Color tint{1, 1, 1, 1};

protected:
    Color tinted(Color c) const { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }
};

}  // namespace qv
