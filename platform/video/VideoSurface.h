#pragma once

#include "platform/render/Graphic.h"

namespace qv {

class VideoPlayer;

/// Draws a video player's current picture into the object's rectangle, as large as fits with
/// its proportions kept (letterboxed inside the rectangle), under the graphic's tint.
class VideoSurface final : public Graphic {
public:
    VideoPlayer* player = nullptr;

    void draw(Painter& painter, const Affine& toCanvas, float alpha) override;
};

}  // namespace qv
