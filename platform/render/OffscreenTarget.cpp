/*
 * Draws a scene into a memory surface through SDL's software renderer and gives the picture out as
 * single colours, raw bytes or PNG files. The constructor builds surface, renderer and painter in
 * that order and stops at the first failure, leaving the reason in error_. Reading and saving look
 * at the surface alone, so they show what the last render left there.
 */
#include "platform/render/OffscreenTarget.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/render/FontSource.h"
#include "platform/render/SdlPainter.h"

namespace qv {

FontSource& OffscreenTarget::defaultFonts() {
    static FontSource fonts;
    return fonts;
}

// A width or height below 1 becomes 1, so the surface has at least one pixel.
OffscreenTarget::OffscreenTarget(int width, int height, FontSource* fonts)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        error_ = std::string("SDL_CreateRGBSurfaceWithFormat: ") + SDL_GetError();
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error_ = std::string("SDL_CreateSoftwareRenderer: ") + SDL_GetError();
        return;
    }
    painter_ = std::make_unique<SdlPainter>(renderer_, fonts ? fonts : &defaultFonts());
}

OffscreenTarget::~OffscreenTarget() {
    // Reverse of construction: the painter uses the renderer, which draws into the surface.
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenTarget::render(const Scene& scene) {
    if (!renderer_) return;
    renderer.render(scene, *painter_, width_, height_);
    // SDL may queue draw calls; presenting flushes them, so the surface is complete before it is
    // read.
    SDL_RenderPresent(renderer_);
}

Color OffscreenTarget::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    // Rows are stepped in bytes by the pitch, which may be more than width * 4; only within a row
    // does x count whole 4-byte pixels.
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    const Uint32 v = reinterpret_cast<const Uint32*>(row)[x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, surface_->format, &r, &g, &b, &a);
    return Color::rgb(r, g, b, static_cast<float>(a) / 255.f);
}

const unsigned char* OffscreenTarget::pixels() const {
    return surface_ ? static_cast<const unsigned char*>(surface_->pixels) : nullptr;
}

int OffscreenTarget::pitch() const { return surface_ ? surface_->pitch : 0; }

bool OffscreenTarget::savePng(const std::string& path, std::string* error) const {
    if (!surface_) {
        if (error) *error = error_;
        return false;
    }
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        if (error) *error = std::string("cannot write ") + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

bool OffscreenTarget::savePng(const std::string& path, int x, int y, int w, int h, std::string* error) const {
    if (!surface_) {
        if (error) *error = error_;
        return false;
    }
    // The part starts out transparent and the blit clips to the surface, so whatever lies outside
    // stays transparent: x = -10 with w = 100 leaves the 10 left columns empty.
    SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_RGBA32);
    if (!part) {
        if (error) *error = std::string("SDL_CreateRGBSurfaceWithFormat: ") + SDL_GetError();
        return false;
    }
    // A plain copy, the alpha channel included.
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
    SDL_Rect from{x, y, w, h};
    SDL_BlitSurface(surface_, &from, part, nullptr);
    const bool ok = IMG_SavePNG(part, path.c_str()) == 0;
    if (!ok && error) *error = std::string("cannot write ") + path + ": " + IMG_GetError();
    SDL_FreeSurface(part);
    return ok;
}

}  // namespace qv
