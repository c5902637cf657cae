#pragma once

#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"
#include "platform/render/SdlPainter.h"

struct SDL_Texture;

namespace qv {

class Scene;

/// The window's picture, kept in a target texture between frames. Each frame the scene is
/// drawn into a command list first; only the regions where the list differs from the last
/// frame's are cleared and drawn again (every command touching them, in order, clipped to them),
/// so a still screen costs no rasterising and no present at all. What ends up in the texture is
/// what a full redraw gives, pixel for pixel.
class RetainedFrame {
public:
    /// `pixelFormat`: an SDL_PixelFormatEnum for the kept texture (0: ARGB8888, what windows use).
    explicit RetainedFrame(SdlPainter& painter, unsigned pixelFormat = 0) : painter_(painter), format_(pixelFormat) {}
    ~RetainedFrame();
    RetainedFrame(const RetainedFrame&) = delete;
    RetainedFrame& operator=(const RetainedFrame&) = delete;

    /// Brings the kept picture up to date for a target of `width` x `height` pixels. False when
    /// nothing changed (the picture on screen is still right).
    bool update(const Scene& scene, const Renderer& colors, int width, int height);
    /// Copies the kept picture onto the renderer's current target (the window), 1:1.
    void copyToTarget();
    /// Forgets the picture: the next update draws everything.
    void invalidate() { valid_ = false; }
    /// Kept pictures are not available on this renderer; update() then draws straight to the
    /// window every frame.
    bool direct() const { return direct_; }

    /// Pixels drawn again by the last update (the whole target after an invalidate).
    long long redrawnPixels() const { return redrawn_; }
    /// The regions drawn again by the last update.
    const std::vector<PixelRect>& regions() const { return damage_; }
    /// Commands in the last frame's list.
    size_t commands() const { return last_.size(); }

private:
    void addDamage(PixelRect r);

    SdlPainter& painter_;
    unsigned format_;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
    bool valid_ = false;
    bool direct_ = false;
    DrawList last_, next_;
    std::vector<PixelRect> lastBounds_, nextBounds_;
    std::vector<PixelRect> damage_;
    long long redrawn_ = 0;
};

}  // namespace qv
