#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/core/Math.h"

namespace qv {

/// The colours of a ball and of what is written on it: the game's own bright balls with white
/// pieces, or, for players who ask for high contrast, deep balls whose pieces, pinned words,
/// badges and start marker all read at least 4.5 : 1 against what lies under them.
struct BallPalette {
    std::array<Color, 8> bodies;
    /// The ball's rim; fully transparent: a darker shade of the body.
    Color rim{0, 0, 0, 0};
    /// The glow inside a ball: its body colour this far towards white.
    float glowTint = 0;
    /// The white shine and sparkle on the upper left, as alphas.
    float shineAlpha = 0, sparkleAlpha = 0;
    /// A plain ball's piece.
    Color label;
    /// A pinned word's piece and the disc of its badge, by word.
    std::array<Color, 7> words;
    /// The word's number on its badge.
    Color badgeNumber;
    /// The start-of-word marker: its disc and the star on it.
    Color startDisc, startStar;

    static const BallPalette& standard();
    static const BallPalette& highContrast();
    /// By the player's high-contrast setting.
    static const BallPalette& current();

    Color glow(size_t body) const;
    /// The colours a plain or pinned piece on ball `body` is read against: the body, the glow,
    /// and the shine over the glow.
    std::vector<Color> labelGrounds(size_t body) const;
};

/// WCAG 2 relative luminance of a colour (its alpha ignored) and the contrast ratio of two,
/// from 1 (the same) to 21 (black on white).
float relativeLuminance(Color c);
float contrastRatio(Color a, Color b);

}  // namespace qv
