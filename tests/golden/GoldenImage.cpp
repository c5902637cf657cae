/*
 * Turns PNG files into tightly packed RGB bytes and back, shrinks such pictures, and measures or
 * draws how two of them differ. Pixel i takes bytes 3i to 3i+2, with no padding between rows, and
 * the other functions index by that layout. A caller loads and shrinks first, then compares, and
 * draws a difference only for pictures that compare() found to be the same size.
 */
#include "golden/GoldenImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>

namespace qv::test {

RgbImage loadPng(const std::string& path, std::string* error) {
    RgbImage out;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) {
        if (error) *error = IMG_GetError();
        return out;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB24, 0);
    // The conversion made its own copy, so the source can go before the result is checked, and
    // neither path leaks it.
    SDL_FreeSurface(raw);
    if (!s) {
        if (error) *error = SDL_GetError();
        return out;
    }
    out.width = s->w;
    out.height = s->h;
    out.rgb.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 3);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // SDL may pad rows, so the source advances by pitch while the output advances by width *
        // 3.
        const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        std::copy(row, row + s->w * 3, out.rgb.begin() + static_cast<ptrdiff_t>(y) * s->w * 3);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return out;
}

bool savePng(const RgbImage& image, const std::string& path, std::string* error) {
    // The surface only borrows the pixels for the write.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgb.data()), image.width,
                                                        image.height, 24, image.width * 3, SDL_PIXELFORMAT_RGB24);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok && error) *error = IMG_GetError();
    // Frees the surface alone; the pixels still belong to `image`.
    SDL_FreeSurface(s);
    return ok;
}

RgbImage downscale(const RgbImage& image, int factor) {
    RgbImage out;
    // Also keeps the divisions below from dividing by zero.
    if (factor < 1) return out;
    out.width = image.width / factor;
    out.height = image.height / factor;
    out.rgb.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 3);
    const int n = factor * factor;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += image.rgb[(static_cast<size_t>(y * factor + dy) * static_cast<size_t>(image.width) +
                                          static_cast<size_t>(x * factor + dx)) *
                                             3 +
                                         static_cast<size_t>(c)];
                // Adding n / 2 rounds to nearest: one 255 in a 2 x 2 block gives (255 + 2) / 4 =
                // 64.
                out.rgb[(static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)) * 3 +
                        static_cast<size_t>(c)] = static_cast<uint8_t>((sum + n / 2) / n);
            }
    return out;
}

namespace {
// The largest difference among the pixel's three channels, not their sum. The index is unchecked,
// so both pictures must hold that pixel.
int delta(const RgbImage& a, const RgbImage& b, size_t pixel) {
    int d = 0;
    for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int{a.rgb[pixel * 3 + c]} - int{b.rgb[pixel * 3 + c]}));
    return d;
}
}  // namespace

Comparison compare(const RgbImage& expected, const RgbImage& actual, int pixelDelta) {
    Comparison r;
    // Two empty pictures do not count as the same size, which also keeps the share from dividing
    // by zero.
    r.sameSize = expected.width == actual.width && expected.height == actual.height && !expected.empty();
    if (!r.sameSize) return r;
    const size_t pixels = static_cast<size_t>(expected.width) * static_cast<size_t>(expected.height);
    for (size_t i = 0; i < pixels; ++i) {
        const int d = delta(expected, actual, i);
        // Taken before the threshold, so shifts within the tolerance show up here too.
        r.maxDelta = std::max(r.maxDelta, d);
        if (d > pixelDelta) ++r.differing;
    }
    r.share = static_cast<double>(r.differing) / static_cast<double>(pixels);
    return r;
}

RgbImage diffImage(const RgbImage& expected, const RgbImage& actual, int pixelDelta) {
    RgbImage out = expected;
    // Sizes are not checked here: `actual` must have at least as many pixels as `expected`.
    const size_t pixels = static_cast<size_t>(expected.width) * static_cast<size_t>(expected.height);
    for (size_t i = 0; i < pixels; ++i) {
        const int d = delta(expected, actual, i);
        uint8_t* p = &out.rgb[i * 3];
        if (d > pixelDelta) {
            // Starts at half red so that small moves stay visible: a move of 17 gives 145, and 127
            // or more gives the full 255.
            p[0] = static_cast<uint8_t>(std::min(255, 128 + d));
            p[1] = 0;
            p[2] = 0;
        } else {
            const int grey = (p[0] + p[1] + p[2]) / 3;
            // Squeezes the grey into 160 to 223, pale behind the red; a channel mean of 50 becomes
            // 172.
            p[0] = p[1] = p[2] = static_cast<uint8_t>(160 + grey / 4);
        }
    }
    return out;
}

}  // namespace qv::test
