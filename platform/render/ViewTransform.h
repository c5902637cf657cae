#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

/// Base of cameras. A scene root that carries one is a world root: its subtree is in world units
/// and this maps them to canvas units. Roots without one are canvas roots. platform/ui's Camera is
/// the implementation.
class ViewTransform : public Component {
public:
    virtual Affine worldToCanvasMatrix() const = 0;
};

}  // namespace qv
