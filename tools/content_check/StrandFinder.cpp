#include "tools/content_check/StrandFinder.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/text/Text.h"

namespace qv::content {
namespace {

using Counts = std::vector<uint8_t>;

// A word or a label set that could yield more segmentations than this is not real content.
constexpr size_t kSegmentationCap = 100000;
// States searched per configuration before giving up (real levels need a few hundred at most).
constexpr size_t kStateBudget = 200000;

/// The balls of one configuration, labels lowered and merged when equal.
struct Problem {
    std::vector<std::string> words;   // lowered
    std::vector<std::string> labels;  // distinct lowered labels
    std::vector<std::string> shown;   // a data-case spelling of each label, for the report
    std::vector<Counts> own;          // per word, how many balls of each label its cut made
    Counts initial;                   // every ball on the field
};

Problem makeProblem(const Configuration& c) {
    Problem p;
    std::map<std::string, size_t> index;
    for (const auto& pieces : c.pieces)
        for (const std::string& piece : pieces) {
            const std::string l = text::toLower(piece);
            if (index.emplace(l, p.labels.size()).second) {
                p.labels.push_back(l);
                p.shown.push_back(piece);
            }
        }
    p.initial.assign(p.labels.size(), 0);
    for (size_t i = 0; i < c.words.size(); ++i) {
        p.words.push_back(text::toLower(c.words[i]));
        Counts own(p.labels.size(), 0);
        for (const std::string& piece : c.pieces[i]) {
            const size_t l = index.at(text::toLower(piece));
            ++own[l];
            ++p.initial[l];
        }
        p.own.push_back(std::move(own));
    }
    return p;
}

/// True when `word` can be written as a sequence of `labels` (each usable any number of times)
/// whose label counts differ from `own`: the only way balls of other words could ever spell it.
bool hasForeignSegmentation(const std::string& word, const std::vector<std::string>& labels, const Counts& own) {
    Counts used(labels.size(), 0);
    size_t seen = 0;
    bool found = false;
    auto walk = [&](auto&& self, size_t pos) -> void {
        if (found || ++seen > kSegmentationCap) {
            found = found || seen > kSegmentationCap;  // too many ways: let the full search decide
            return;
        }
        if (pos == word.size()) {
            found = used != own;
            return;
        }
        for (size_t l = 0; l < labels.size() && !found; ++l) {
            const std::string& label = labels[l];
            if (label.empty() || word.compare(pos, label.size(), label) != 0) continue;
            if (used[l] == 255) continue;
            ++used[l];
            self(self, pos + label.size());
            --used[l];
        }
    };
    walk(walk, 0);
    return found;
}

/// Quick test over the configuration's own balls: can any word be spelled other than by its
/// own labels? If not, every move leaves exactly the other words' balls, and nothing strands.
bool configurationMayStrand(const Problem& p) {
    for (size_t i = 0; i < p.words.size(); ++i)
        if (hasForeignSegmentation(p.words[i], p.labels, p.own[i])) return true;
    return false;
}

class Search {
public:
    explicit Search(const Problem& p) : p_(p) {}

    struct Move {
        size_t word = 0;
        Counts used;
        std::vector<size_t> sequence;
    };

    /// The shortest sequence of moves to a field that cannot be cleared; mask and counts become
    /// that field. Deepening one move at a time keeps the example in the report short.
    std::optional<std::vector<Move>> findDeadEnd(uint32_t& mask, Counts& counts) {
        for (size_t depth = 0; depth <= p_.words.size(); ++depth) {
            std::vector<Move> path;
            visited_.clear();
            if (walk(mask, counts, path, depth)) return path;
            if (gaveUp_) break;
        }
        return std::nullopt;
    }

    bool gaveUp() const { return gaveUp_; }

private:
    static std::string key(uint32_t mask, const Counts& c) {
        std::string k(reinterpret_cast<const char*>(&mask), sizeof mask);
        k.append(c.begin(), c.end());
        return k;
    }

    bool isRemainingWord(const std::string& s, uint32_t mask, size_t except) const {
        for (size_t j = 0; j < p_.words.size(); ++j)
            if (j != except && (mask & (1u << j)) != 0 && p_.words[j] == s) return true;
        return false;
    }

    /// Every distinct way (by labels used) to spell one remaining word from the balls left.
    std::vector<Move> moves(uint32_t mask, const Counts& counts) const {
        std::vector<Move> out;
        for (size_t i = 0; i < p_.words.size(); ++i) {
            if ((mask & (1u << i)) == 0) continue;
            const std::string& w = p_.words[i];
            std::set<Counts> seen;
            Counts avail = counts;
            Move m;
            m.word = i;
            m.used.assign(counts.size(), 0);
            auto walk = [&](auto&& self, size_t pos) -> void {
                for (size_t l = 0; l < p_.labels.size(); ++l) {
                    const std::string& label = p_.labels[l];
                    if (avail[l] == 0 || w.compare(pos, label.size(), label) != 0) continue;
                    const size_t next = pos + label.size();
                    --avail[l];
                    ++m.used[l];
                    m.sequence.push_back(l);
                    if (next == w.size()) {
                        if (seen.insert(m.used).second) out.push_back(m);
                    } else if (!isRemainingWord(w.substr(0, next), mask, i)) {
                        // A prefix that is a remaining word would burst as that word instead.
                        self(self, next);
                    }
                    m.sequence.pop_back();
                    --m.used[l];
                    ++avail[l];
                }
            };
            walk(walk, 0);
        }
        return out;
    }

    static Counts minus(const Counts& a, const Counts& b) {
        Counts r = a;
        for (size_t l = 0; l < r.size(); ++l) r[l] = static_cast<uint8_t>(r[l] - b[l]);
        return r;
    }

    bool solvable(uint32_t mask, const Counts& counts) {
        if (std::all_of(counts.begin(), counts.end(), [](uint8_t c) { return c == 0; })) return true;
        const std::string k = key(mask, counts);
        if (const auto it = memo_.find(k); it != memo_.end()) return it->second;
        if (memo_.size() + visited_.size() > kStateBudget) {
            // Out of budget: say solvable, so only proven strands are reported.
            gaveUp_ = true;
            return true;
        }
        bool result = false;
        for (const Move& m : moves(mask, counts))
            if (solvable(mask & ~(1u << m.word), minus(counts, m.used))) {
                result = true;
                break;
            }
        memo_[k] = result;
        return result;
    }

    bool walk(uint32_t& mask, Counts& counts, std::vector<Move>& path, size_t depth) {
        if (!visited_.insert(key(mask, counts)).second) return false;
        if (!solvable(mask, counts)) return true;
        if (depth == 0) return false;
        for (const Move& m : moves(mask, counts)) {
            uint32_t nextMask = mask & ~(1u << m.word);
            Counts nextCounts = minus(counts, m.used);
            path.push_back(m);
            if (walk(nextMask, nextCounts, path, depth - 1)) {
                mask = nextMask;
                counts = std::move(nextCounts);
                return true;
            }
            path.pop_back();
        }
        return false;
    }

    const Problem& p_;
    std::unordered_map<std::string, bool> memo_;
    std::unordered_set<std::string> visited_;
    bool gaveUp_ = false;
};

/// The quick test over every window and cut of a level at once: for each word and each of its
/// cuts, the labels of all other words' cuts plus that cut's own. If no word has a foreign
/// segmentation there, no configuration of the level can strand.
bool levelMayStrand(const std::vector<std::string>& lowered,
                    const std::vector<std::vector<std::vector<std::string>>>& cuts) {
    for (size_t i = 0; i < lowered.size(); ++i) {
        std::set<std::string> others;
        for (size_t j = 0; j < lowered.size(); ++j)
            if (j != i)
                for (const auto& cut : cuts[j]) others.insert(cut.begin(), cut.end());
        for (const auto& cut : cuts[i]) {
            std::set<std::string> all = others;
            all.insert(cut.begin(), cut.end());
            const std::vector<std::string> labels(all.begin(), all.end());
            Counts own(labels.size(), 0);
            for (const std::string& piece : cut)
                ++own[static_cast<size_t>(std::lower_bound(labels.begin(), labels.end(), piece) - labels.begin())];
            if (hasForeignSegmentation(lowered[i], labels, own)) return true;
        }
    }
    return false;
}

}  // namespace

std::optional<Strand> StrandFinder::findInConfiguration(const Configuration& configuration, bool* incomplete) {
    if (configuration.words.empty() || configuration.words.size() > 31) return std::nullopt;
    const Problem p = makeProblem(configuration);
    if (!configurationMayStrand(p)) return std::nullopt;

    Search search(p);
    uint32_t mask = (1u << p.words.size()) - 1;
    Counts counts = p.initial;
    const auto path = search.findDeadEnd(mask, counts);
    if (search.gaveUp() && incomplete != nullptr) *incomplete = true;
    if (!path) return std::nullopt;

    Strand s;
    s.configuration = configuration;
    for (const auto& m : *path) {
        Strand::Move move;
        move.word = p.words[m.word];
        for (const size_t l : m.sequence) move.pieces.push_back(p.shown[l]);
        s.moves.push_back(std::move(move));
    }
    for (size_t i = 0; i < p.words.size(); ++i)
        if ((mask & (1u << i)) != 0) s.wordsLeft.push_back(p.words[i]);
    for (size_t l = 0; l < counts.size(); ++l)
        for (uint8_t k = 0; k < counts[l]; ++k) s.piecesLeft.push_back(p.shown[l]);
    return s;
}

std::optional<Strand> StrandFinder::findInLevel(const std::vector<std::string>& subjectWords, int wordCount,
                                                LevelWords::Difficulty difficulty, bool* incomplete) {
    const int total = static_cast<int>(subjectWords.size());
    const int n = std::min(wordCount, total);
    if (n <= 0) return std::nullopt;

    // Every cut each word can get at this difficulty, lowered for the quick test.
    std::vector<std::string> lowered;
    std::vector<std::vector<std::vector<std::string>>> cuts(subjectWords.size());
    std::vector<std::vector<std::vector<std::string>>> loweredCuts(subjectWords.size());
    for (size_t i = 0; i < subjectWords.size(); ++i) {
        const std::string& w = subjectWords[i];
        if (w.empty()) return std::nullopt;  // the word rules report this
        lowered.push_back(text::toLower(w));
        for (const int pieces : LevelWords::possiblePieceCounts(static_cast<int>(text::length16(w)), difficulty)) {
            cuts[i].push_back(LevelWords::cutWord(w, pieces));
            std::vector<std::string> l;
            for (const std::string& piece : cuts[i].back()) l.push_back(text::toLower(piece));
            loweredCuts[i].push_back(std::move(l));
        }
    }
    if (!levelMayStrand(lowered, loweredCuts)) return std::nullopt;

    // With the whole list in the window, every start gives the same words (order does not
    // matter without repeated words).
    const int starts = n == total ? 1 : total;
    for (int s = 0; s < starts; ++s) {
        std::vector<size_t> window;
        for (int j = 0; j < n; ++j) window.push_back(static_cast<size_t>((s + j) % total));
        std::vector<size_t> choice(window.size(), 0);
        for (;;) {
            Configuration c;
            for (size_t k = 0; k < window.size(); ++k) {
                c.words.push_back(subjectWords[window[k]]);
                c.pieces.push_back(cuts[window[k]][choice[k]]);
            }
            if (auto strand = findInConfiguration(c, incomplete)) return strand;
            // Next cut combination, odometer style.
            size_t k = 0;
            while (k < window.size() && ++choice[k] == cuts[window[k]].size()) choice[k++] = 0;
            if (k == window.size()) break;
        }
    }
    return std::nullopt;
}

std::optional<CrossSpelling> StrandFinder::findCrossSpelling(const std::vector<std::string>& subjectWords,
                                                             int wordCount, LevelWords::Difficulty difficulty) {
    const int total = static_cast<int>(subjectWords.size());
    const int n = std::min(wordCount, total);
    if (n <= 0) return std::nullopt;
    // Every piece any cut of each word can give (lowered for matching, shown as in the data).
    struct Piece {
        std::string lowered, shown;
        size_t word;
        int cut;  // which of the word's cuts it comes from: one level cuts each word one way
    };
    std::vector<std::string> lowered;
    std::vector<std::vector<Piece>> pieces(subjectWords.size());
    for (size_t i = 0; i < subjectWords.size(); ++i) {
        lowered.push_back(text::toLower(subjectWords[i]));
        for (const int count :
             LevelWords::possiblePieceCounts(static_cast<int>(text::length16(subjectWords[i])), difficulty))
            for (const std::string& piece : LevelWords::cutWord(subjectWords[i], count))
                pieces[i].push_back({text::toLower(piece), piece, i, count});
    }
    const int starts = n == total ? 1 : total;
    for (int s = 0; s < starts; ++s) {
        std::vector<const Piece*> pool;
        std::vector<size_t> window;
        for (int j = 0; j < n; ++j) {
            const size_t w = static_cast<size_t>((s + j) % total);
            window.push_back(w);
            for (const Piece& p : pieces[w]) pool.push_back(&p);
        }
        for (const size_t target : window) {
            // The target's own cuts: balls with equal labels are interchangeable, so spelling a
            // word with another word's equal piece is no cross-spelling.
            std::set<std::vector<std::string>> ownCuts;
            for (const int count :
                 LevelWords::possiblePieceCounts(static_cast<int>(text::length16(subjectWords[target])), difficulty)) {
                std::vector<std::string> labels;
                for (const std::string& piece : LevelWords::cutWord(subjectWords[target], count))
                    labels.push_back(text::toLower(piece));
                ownCuts.insert(std::move(labels));
            }
            // Two or three balls whose labels run along the target from its start.
            std::vector<const Piece*> path;
            std::optional<CrossSpelling> found;
            auto search = [&](auto&& self, size_t at) -> void {
                if (found) return;
                if (at == lowered[target].size()) {
                    bool twoWords = false;
                    std::vector<std::string> labels;
                    for (const Piece* p : path) {
                        twoWords = twoWords || p->word != path.front()->word;
                        labels.push_back(p->lowered);
                    }
                    if (path.size() >= 2 && twoWords && !ownCuts.count(labels)) {
                        CrossSpelling c{lowered[target], {}, {}};
                        for (const Piece* p : path) {
                            c.pieces.push_back(p->shown);
                            c.from.push_back(subjectWords[p->word]);
                        }
                        found = std::move(c);
                    }
                    return;
                }
                if (path.size() == 3) return;
                for (const Piece* p : pool) {
                    if (std::find(path.begin(), path.end(), p) != path.end()) continue;
                    if (std::any_of(path.begin(), path.end(),
                                    [&](const Piece* q) { return q->word == p->word && q->cut != p->cut; }))
                        continue;
                    if (lowered[target].compare(at, p->lowered.size(), p->lowered) != 0) continue;
                    path.push_back(p);
                    self(self, at + p->lowered.size());
                    path.pop_back();
                }
            };
            search(search, 0);
            if (found) return found;
        }
    }
    return std::nullopt;
}

}  // namespace qv::content
