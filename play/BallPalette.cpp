#include "play/BallPalette.h"

#include <algorithm>
#include <cmath>

#include "state/PlayerSettings.h"

namespace qv {

namespace {

Color over(Color top, float alpha, Color under) { return lerp(under, Color{top.r, top.g, top.b, 1}, alpha); }

}  // namespace

const BallPalette& BallPalette::standard() {
    // Bright enough for white letters with a soft dark edge; the word colours are the Okabe-Ito
    // set, which stays apart for the common colour-vision deficiencies.
    static const BallPalette p{
        {Color::rgb(244, 96, 84), Color::rgb(250, 152, 38), Color::rgb(236, 184, 30), Color::rgb(84, 184, 96),
         Color::rgb(44, 168, 216), Color::rgb(108, 104, 226), Color::rgb(204, 92, 204), Color::rgb(32, 176, 160)},
        Color{0, 0, 0, 0},
        0.16f,
        0.55f,
        0.45f,
        Color{1, 1, 1, 1},
        {Color::rgb(230, 159, 0), Color::rgb(86, 180, 233), Color::rgb(0, 158, 115), Color::rgb(240, 228, 66),
         Color::rgb(0, 114, 178), Color::rgb(213, 94, 0), Color::rgb(204, 121, 167)},
        Color{0.05f, 0.05f, 0.1f, 1},
        Color::rgb(255, 214, 64),
        Color::rgb(180, 90, 20),
    };
    return p;
}

const BallPalette& BallPalette::highContrast() {
    // Deep bodies in the same hue order under white pieces, with a light rim that shows them on
    // the dark field; the pinned words in light tints of
    // the same word colours, each on every body; a faint shine, so no letter stands on white.
    static const BallPalette p{
        {Color::rgb(150, 24, 24), Color::rgb(120, 50, 0), Color::rgb(84, 68, 0), Color::rgb(12, 84, 36),
         Color::rgb(0, 86, 96), Color::rgb(28, 60, 160), Color::rgb(80, 42, 150), Color::rgb(132, 24, 114)},
        Color{1, 1, 1, 0.9f},
        0.03f,
        0.06f,
        0.2f,
        Color{1, 1, 1, 1},
        {Color::rgb(255, 222, 150), Color::rgb(180, 228, 255), Color::rgb(150, 240, 200), Color::rgb(255, 245, 160),
         Color::rgb(200, 225, 255), Color::rgb(255, 212, 180), Color::rgb(255, 215, 240)},
        Color{0.05f, 0.05f, 0.1f, 1},
        Color::rgb(255, 214, 64),
        Color::rgb(110, 50, 0),
    };
    return p;
}

const BallPalette& BallPalette::current() {
    return PlayerSettings::current().highContrast ? highContrast() : standard();
}

Color BallPalette::glow(size_t body) const {
    const Color c = bodies[body % bodies.size()];
    return lerp(c, Color{1, 1, 1, c.a}, glowTint);
}

std::vector<Color> BallPalette::labelGrounds(size_t body) const {
    const Color g = glow(body);
    return {bodies[body % bodies.size()], g, over(Color{1, 1, 1, 1}, shineAlpha, g)};
}

float relativeLuminance(Color c) {
    auto channel = [](float v) {
        v = std::clamp(v, 0.f, 1.f);
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

float contrastRatio(Color a, Color b) {
    const float la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

}  // namespace qv
