#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace qv {

/// Keyboard play: which balls a typed text selects. Labels and the typed text are compared in
/// the folded form (text::foldForMatch), so case and accents do not matter.
struct KeyTyping {
    struct Ball {
        /// The label, folded.
        std::u16string label;
        /// Where the ball is (world units): equal pieces go to the lowest first, then to the
        /// one nearest the previous pick.
        Vec2 position{};
        /// In play and free to pick (not dissolving, not merged away).
        bool available = true;
    };
    struct Parse {
        /// False when no choice of balls spells the typed text.
        bool ok = false;
        /// Indices of the balls picked, in order; their labels spell the typed text up to `rest`.
        std::vector<int> picks;
        /// The end of the typed text that only begins a piece ("" when the picks spell it all).
        std::u16string rest;
        /// The free balls whose label begins with `rest` (empty when `rest` is).
        std::vector<int> matches;
    };

    /// The selection for `typed`, keeping as much of the `current` picks as still fits. Whole
    /// pieces are preferred to a partly typed one: with pieces "α" and "αν", typing "α" picks
    /// "α"; an "ν" then moves on to "αν" when no free piece begins with "ν".
    static Parse parse(const std::u16string& typed, const std::vector<Ball>& balls, const std::vector<int>& current);

    /// The ball Tab moves the pick `at` to: the next free ball (by index, wrapping) with the same
    /// label; `at` itself when there is none.
    static int cycle(int at, const std::vector<Ball>& balls, const std::vector<int>& picks);
};

}  // namespace qv
