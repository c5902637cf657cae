#pragma once

#include "platform/core/Math.h"

namespace qv {

/// The portrait canvas every screen is laid out on, in canvas units; a window or a screenshot of
/// another size shows it letterboxed.
struct Canvas {
    static constexpr int Width = 1080;
    static constexpr int Height = 1920;
    static constexpr Vec2 Size{static_cast<float>(Width), static_cast<float>(Height)};
};

}  // namespace qv
