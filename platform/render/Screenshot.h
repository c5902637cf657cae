#pragma once

#include <string>

#include "platform/core/Canvas.h"

namespace qv {

class Scene;

/// Renders the scene offscreen (no display needed) and writes it as a PNG of width x height
/// pixels, the canvas fitted into it. Uses the scene context's fonts when it has them. False,
/// with a reason in `error`, when the file cannot be written.
bool savePng(const Scene& scene, const std::string& path, int width = Canvas::Width, int height = Canvas::Height,
             std::string* error = nullptr);

}  // namespace qv
