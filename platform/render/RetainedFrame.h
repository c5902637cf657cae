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
/// so a still screen costs no rasterising and no present at all.
///
/// Runs of commands that have not changed for a while (the page picture under moving fireflies,
/// a panel of buttons under a falling ball) are drawn once into a layer of their own, and a region
/// drawn again copies the layer instead of replaying each of its commands. A layer is dropped as
/// soon as one of its commands changes; its other commands are then drawn one by one until they
/// form a layer again. A command that moved too little to change a pixel by a colour step (a 128th
/// of a pixel for an opaque shape, more for a faint one) or changed colour by less than half a step
/// is kept as it was drawn. The picture so kept stays within a few colour
/// steps of a full redraw (each translucent layer rounds its blending once more).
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
    /// Copies the kept picture onto the renderer's current target (the window), 1:1. With
    /// `changedOnly`, just what was drawn again since the last copy: for a window whose back
    /// buffer keeps its pixels from one present to the next.
    void copyToTarget(bool changedOnly = false);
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
    /// Layers kept, and how many commands they hold together.
    size_t layers() const { return layers_.size(); }
    size_t layeredCommands() const;
    /// Pixels the layers hold together (at most three targets' worth).
    long long layeredPixels() const;

private:
    struct Layer {
        SDL_Texture* texture = nullptr;
        /// The target pixels the texture covers.
        PixelRect rect;
        /// The commands it holds, as indices into the last frame's list.
        size_t begin = 0, end = 0;
    };

    void addDamage(PixelRect r);
    /// Whether `next` can stand for `last` (the same, or too close to tell apart); when it can,
    /// `next` becomes `last`, so what is kept is what was drawn.
    bool matches(DrawCommand& next, const DrawCommand& last) const;
    /// Keeps the layers whose commands all carried over unchanged and together; drops the others.
    void keepLayers();
    /// Draws one stable run of commands into a new layer, when one is worth it.
    void promote(const Renderer& colors, const PixelRect& canvasPx);
    void dropLayers();
    /// The pixels command `i` of the last frame paints opaquely (an opaque, square-cornered,
    /// upright fill), kept clear of its softened edges; empty for any other command.
    PixelRect opaqueCore(size_t i) const;

    SdlPainter& painter_;
    unsigned format_;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
    bool valid_ = false;
    bool direct_ = false;
    DrawList last_, next_;
    std::vector<PixelRect> lastBounds_, nextBounds_;
    /// Per command: frames it has been the same, and the layer holding it (-1: none).
    std::vector<int> lastAge_, nextAge_;
    std::vector<int> lastLayer_, nextLayer_;
    std::vector<Layer> layers_;
    /// Where layers are drawn before their pixels are read back.
    SDL_Texture* scratch_ = nullptr;
    std::vector<unsigned char> pixels_;
    float pxPerUnit_ = 1;
    std::vector<PixelRect> damage_;
    /// Drawn again since the last copy to the target (all of it: `pendingAll_`).
    std::vector<PixelRect> pending_;
    bool pendingAll_ = true;
    long long redrawn_ = 0;
};

}  // namespace qv
