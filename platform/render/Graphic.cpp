/*
 * Supplies the default pointer hit test: edges count as hits, and negative sizes work by
 * magnitude.
 */
#include "platform/render/Graphic.h"

#include <cmath>

#include "platform/core/Object.h"

namespace qv {

bool Graphic::hitTest(Vec2 local) const {
    const Vec2 half{std::abs(object().size.x) / 2, std::abs(object().size.y) / 2};
    return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y;
}

}  // namespace qv
