/*
 * Paints the player's current picture, centred on the object's origin and scaled by the smaller of
 * the two side ratios.
 */
#include "platform/video/VideoSurface.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/Object.h"
#include "platform/render/Painter.h"
#include "platform/video/VideoPlayer.h"

namespace qv {

void VideoSurface::draw(Painter& painter, const Affine&, float) {
    if (!player) return;
    const VideoImage& pic = player->picture();
    // Pictures may carry a size but no pixels.
    if (pic.serial == 0 || pic.width <= 0 || pic.height <= 0 || pic.rgba.empty()) return;
    const Vec2 box = object().size;
    // A 1080x1920 picture in a 540x540 box gets min(0.5, 0.28125), so it is drawn 303.75 by 540.
    const float scale = std::min(box.x / static_cast<float>(pic.width), box.y / static_cast<float>(pic.height));
    const Vec2 size{pic.width * scale, pic.height * scale};
    PixelImage image;
    image.width = pic.width;
    image.height = pic.height;
    image.rgba = pic.rgba.data();
    image.key = reinterpret_cast<std::uintptr_t>(player);
    image.serial = pic.serial;
    painter.image(Rect::centered({0, 0}, size), image, tinted({1, 1, 1, 1}));
}

}  // namespace qv
