#pragma once

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace qv {

class FontSource;
class Scene;
class SdlPainter;

/// An RGBA surface with a software renderer: draws a scene with no display at all (headless
/// screenshots, the share image, tests), through the same painter as the window.
class OffscreenTarget {
public:
    /// fonts may be null: the process-wide default fonts are used.
    OffscreenTarget(int width, int height, FontSource* fonts = nullptr);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }

    Renderer renderer;
    void render(const Scene& scene);
    /// Colour of one pixel (x right, y down from the top-left corner).
    Color pixel(int x, int y) const;
    bool savePng(const std::string& path, std::string* error = nullptr) const;
    /// Only the rectangle of w x h pixels whose top-left corner is (x, y).
    bool savePng(const std::string& path, int x, int y, int w, int h, std::string* error = nullptr) const;
    /// The picture as RGBA bytes (R first), rows pitch() bytes apart; null when not ok().
    const unsigned char* pixels() const;
    int pitch() const;

    /// The fonts used when no FontSource is handed in (opened on first use).
    static FontSource& defaultFonts();

private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
    std::string error_;
};

}  // namespace qv
