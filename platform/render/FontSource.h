#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/core/Math.h"

struct _TTF_Font;

namespace qv {

/// Loads the game's two faces (DejaVu Sans and DejaVu Sans Bold) through SDL_ttf, caches them by
/// pixel size and outline, and measures text. Sizes are font heights in whatever units the caller
/// works in: measuring scales the result from a whole pixel size (at least 48 px, so labels
/// sized in world units measure as finely as canvas ones).
class FontSource {
public:
    static std::string defaultFontDir() { return "/usr/share/fonts/truetype/dejavu"; }

    explicit FontSource(std::string fontDir = defaultFontDir());
    ~FontSource();
    FontSource(const FontSource&) = delete;
    FontSource& operator=(const FontSource&) = delete;

    /// Both faces were found and open.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    /// The face at a whole pixel size, with an outline of `outline` pixels (0: none). Owned here;
    /// null when the face cannot be opened.
    _TTF_Font* font(bool bold, int pixelSize, int outline = 0);

    /// Width and height of one line of text at `size`.
    Vec2 measure(std::string_view utf8, float size, bool bold);
    /// Distance between the baselines of two lines at `size`.
    float lineHeight(float size, bool bold);

private:
    std::string path(bool bold) const;

    std::string dir_;
    bool ok_ = false;
    bool ttfStarted_ = false;
    std::string error_;
    std::map<std::tuple<bool, int, int>, _TTF_Font*> fonts_;
};

}  // namespace qv
