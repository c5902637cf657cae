/*
 * Finds the balls that spell a typed text by a depth-first search with backtracking. parse starts
 * Search::run at position 0; each level asks candidates for fitting balls, takes one and recurses
 * on the text left over. The first branch to succeed ends the search, so the order of the
 * candidates decides which balls are selected. cycle stands apart and swaps one pick for an equal
 * ball.
 */
#include "play/KeyTyping.h"

#include <algorithm>

namespace qv {

namespace {

// Holds references to parse's arguments, so it must not outlive that call. picks and used change
// together: a ball is marked used exactly while it is in picks.
struct Search {
    const std::u16string& typed;
    const std::vector<KeyTyping::Ball>& balls;
    const std::vector<int>& current;
    std::vector<int> picks;
    std::vector<bool> used;

    bool free(int i) const { return balls[static_cast<size_t>(i)].available && !used[static_cast<size_t>(i)]; }

    /// Candidates for the next pick at `pos` of the typed text: one ball per distinct label (the
    /// preferred of its equals), the current selection's ball first.
    std::vector<int> candidates(size_t pos) const {
        const std::u16string_view left = std::u16string_view(typed).substr(pos);
        std::vector<int> out;
        // An empty label is refused because it would add a pick that spells nothing. A label
        // longer than the text left cannot match, as substr stops at the end.
        const auto fits = [&](int i) {
            const std::u16string& l = balls[static_cast<size_t>(i)].label;
            return free(i) && !l.empty() && left.substr(0, l.size()) == l;
        };
        // The old selection is compared slot by slot: the third pick can only keep the third old
        // one. The range check guards against indices that no longer exist in balls.
        const size_t k = picks.size();
        const bool keep =
            k < current.size() && current[k] >= 0 && current[k] < static_cast<int>(balls.size()) && fits(current[k]);
        if (keep) out.push_back(current[k]);
        // The first pick prefers the lowest ball, later ones the nearest to the previous pick; the
        // lower index settles ties. Squared distances order the same way as real ones.
        const auto better = [&](int a, int b) {
            const Vec2 pa = balls[static_cast<size_t>(a)].position, pb = balls[static_cast<size_t>(b)].position;
            if (picks.empty()) return pa.y < pb.y || (pa.y == pb.y && a < b);
            const Vec2 last = balls[static_cast<size_t>(picks.back())].position;
            const auto dist2 = [&](Vec2 p) {
                return (p.x - last.x) * (p.x - last.x) + (p.y - last.y) * (p.y - last.y);
            };
            const float da = dist2(pa), db = dist2(pb);
            return da < db || (da == db && a < b);
        };
        for (int i = 0; i < static_cast<int>(balls.size()); ++i) {
            if (!fits(i)) continue;
            const std::u16string& l = balls[static_cast<size_t>(i)].label;
            // Equal labels leave the same text to spell, so trying one of them is enough. The kept
            // ball is not replaced even by a better placed equal.
            auto same =
                std::find_if(out.begin(), out.end(), [&](int j) { return balls[static_cast<size_t>(j)].label == l; });
            if (same == out.end())
                out.push_back(i);
            else if (!(keep && same == out.begin()) && better(i, *same))
                *same = i;
        }
        // Longer pieces first after the kept pick: they leave less of the text to a later choice.
        const auto firstOther = out.begin() + (keep ? 1 : 0);
        std::stable_sort(firstOther, out.end(), [&](int a, int b) {
            return balls[static_cast<size_t>(a)].label.size() > balls[static_cast<size_t>(b)].label.size();
        });
        return out;
    }

    // On success `out` is filled; on failure `out` is untouched and picks and used are as they
    // were on entry. Empty text succeeds at once with no picks.
    bool run(size_t pos, KeyTyping::Parse& out) {
        if (pos == typed.size()) {
            out.ok = true;
            out.picks = picks;
            return true;
        }
        for (int i : candidates(pos)) {
            picks.push_back(i);
            used[static_cast<size_t>(i)] = true;
            // For "abc" with pieces "ab", "a" and "bc", "ab" is tried first; nothing continues
            // with "c", so it is undone and "a" plus "bc" is found.
            if (run(pos + balls[static_cast<size_t>(i)].label.size(), out)) return true;
            used[static_cast<size_t>(i)] = false;
            picks.pop_back();
        }
        // The rest only begins a piece: fine when some free ball's label starts with it.
        const std::u16string_view rest = std::u16string_view(typed).substr(pos);
        std::vector<int> matches;
        for (int i = 0; i < static_cast<int>(balls.size()); ++i) {
            const std::u16string& l = balls[static_cast<size_t>(i)].label;
            // Strictly longer, because a free label equal to the rest would already have succeeded
            // as a whole pick above.
            if (free(i) && l.size() > rest.size() && std::u16string_view(l).substr(0, rest.size()) == rest)
                matches.push_back(i);
        }
        if (matches.empty()) return false;
        out.ok = true;
        out.picks = picks;
        out.rest = std::u16string(rest);
        out.matches = std::move(matches);
        return true;
    }
};

}  // namespace

KeyTyping::Parse KeyTyping::parse(const std::u16string& typed, const std::vector<Ball>& balls,
                                  const std::vector<int>& current) {
    Search s{typed, balls, current, {}, std::vector<bool>(balls.size(), false)};
    Parse out;
    s.run(0, out);
    return out;
}

// Visits every other ball once: from 3 of 5 it looks at 4, 0, 1, 2. Balls already in picks are
// passed over, and an `at` out of range comes back unchanged.
int KeyTyping::cycle(int at, const std::vector<Ball>& balls, const std::vector<int>& picks) {
    if (at < 0 || at >= static_cast<int>(balls.size())) return at;
    const int n = static_cast<int>(balls.size());
    for (int step = 1; step < n; ++step) {
        const int i = (at + step) % n;
        const Ball& b = balls[static_cast<size_t>(i)];
        if (b.available && b.label == balls[static_cast<size_t>(at)].label &&
            std::find(picks.begin(), picks.end(), i) == picks.end())
            return i;
    }
    return at;
}

}  // namespace qv
