/*
 * Computes the largest uniform scale at which the whole canvas fits, raising target sizes below 1
 * to 1 pixel.
 */
#include "platform/render/Letterbox.h"

#include <algorithm>

namespace qv {

Letterbox Letterbox::fit(int targetWidth, int targetHeight) {
    Letterbox l;
    const float w = static_cast<float>(std::max(1, targetWidth));
    const float h = static_cast<float>(std::max(1, targetHeight));
    l.scale = std::min(w / CanvasWidth, h / CanvasHeight);
    l.centerX = w / 2;
    l.centerY = h / 2;
    return l;
}

}  // namespace qv
