#include "platform/render/FontSource.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {
// Window resizes ask for new pixel sizes; keep the cache bounded.
constexpr size_t kMaxCachedFonts = 96;
constexpr int kMaxPixelSize = 2048;
// Small sizes (world-space labels are a fraction of a unit high) are measured at this pixel
// size and scaled down: a 1-pixel font's metrics are far too coarse.
constexpr int kMinMeasurePx = 48;

int measureSize(float size) { return std::max(kMinMeasurePx, static_cast<int>(std::lround(size))); }
}  // namespace

FontSource::FontSource(std::string fontDir) : dir_(std::move(fontDir)) {
    if (TTF_Init() != 0) {
        error_ = std::string("TTF_Init: ") + TTF_GetError();
        return;
    }
    ttfStarted_ = true;
    ok_ = font(false, 32) && font(true, 32);
    if (!ok_) error_ = "cannot open the fonts in " + dir_ + ": " + TTF_GetError();
}

FontSource::~FontSource() {
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
    if (ttfStarted_) TTF_Quit();  // reference counted by SDL_ttf
}

std::string FontSource::path(bool bold) const { return dir_ + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf"); }

_TTF_Font* FontSource::font(bool bold, int pixelSize, int outline) {
    if (!ttfStarted_ || pixelSize < 1 || pixelSize > kMaxPixelSize) return nullptr;
    const auto key = std::make_tuple(bold, pixelSize, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (fonts_.size() >= kMaxCachedFonts) {
        for (auto& [k, f] : fonts_) TTF_CloseFont(f);
        fonts_.clear();
    }
    TTF_Font* f = TTF_OpenFont(path(bold).c_str(), pixelSize);
    if (!f) return nullptr;
    if (outline > 0) TTF_SetFontOutline(f, outline);
    fonts_[key] = f;
    return f;
}

Vec2 FontSource::measure(std::string_view utf8, float size, bool bold) {
    const int px = measureSize(size);
    TTF_Font* f = font(bold, px);
    if (!f || size <= 0) return {};
    const float k = size / static_cast<float>(px);
    int w = 0, h = 0;
    if (!utf8.empty()) {
        const std::string s(utf8);
        if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return {};
    }
    return {static_cast<float>(w) * k, static_cast<float>(TTF_FontHeight(f)) * k};
}

float FontSource::lineHeight(float size, bool bold) {
    const int px = measureSize(size);
    TTF_Font* f = font(bold, px);
    if (!f || size <= 0) return 0;
    return static_cast<float>(TTF_FontLineSkip(f)) * size / static_cast<float>(px);
}

}  // namespace qv
