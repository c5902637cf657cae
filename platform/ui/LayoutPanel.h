#pragma once

#include "platform/core/Component.h"

namespace qv {

/// Arranges the active children of its object in a column (first child at the top) or a row
/// (first child at the left), `spacing` apart, by their `size`, centred across. It lays out in
/// the animation phase of every frame, after the game's updates and routines, so children that
/// were switched on or off during the frame are in place when the frame is drawn. The panel's
/// own anchored position is the game's (scroll resets set it back to (0, 0)).
class LayoutPanel final : public Component {
public:
    enum class Direction { Vertical, Horizontal };
    /// Where the run of children sits along the axis when it is shorter than the panel.
    enum class Align { Start, Center, End };

    Direction direction = Direction::Vertical;
    Align childAlignment = Align::Start;
    float spacing = 0;
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    /// Resize the panel along its axis to fit the children (a scroll list's content).
    bool fitContent = false;

    /// Positions the children now.
    void layout();
    void OnAnimate(float) override { layout(); }
};

}  // namespace qv
