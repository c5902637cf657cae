#pragma once

// Finds levels that can strand a player: balls left on the field that no sequence of taps can
// turn into the remaining words.
//
// The play field bursts balls whenever the tapped pieces spell any remaining word, whichever
// words those pieces were cut from, and it checks after every added piece. So pieces of two
// words can be tapped together into a third word ("cat" + "fish" -> "catfish" when catfish was
// cut "catf" + "ish"), and the pieces the other words need are gone. This models the taps
// exactly: a move spells one remaining word with balls whose labels concatenate to it, and no
// move may pass through a prefix that is itself a remaining word (that word would burst
// first). Balls with equal labels are interchangeable. A level is strandable when, for some
// window of words it can draw and some cut the rules allow, a sequence of moves reaches a
// field that can no longer be cleared. Abilities (joining pieces, pinning balls) are left out:
// they only ever act on one word's own pieces.

#include <optional>
#include <string>
#include <vector>

#include "play/LevelWords.h"

namespace qv::content {

/// One way a level can come out: its window of words and the cut of each.
struct Configuration {
    std::vector<std::string> words;                // as in the data
    std::vector<std::vector<std::string>> pieces;  // per word, the data's case
};

/// A way to strand the player in one configuration.
struct Strand {
    struct Move {
        std::string word;                 // the word spelled (lower case)
        std::vector<std::string> pieces;  // the balls tapped, in order
    };
    Configuration configuration;
    std::vector<Move> moves;              // taps that lead to the dead end, in order
    std::vector<std::string> wordsLeft;   // what is still to be spelled (lower case)
    std::vector<std::string> piecesLeft;  // the balls still on the field
};

/// Pieces of at least two different words of one window that, tapped together, spell another
/// word of that window other than by its own cut ("sun" + "flower" = "sunflower" cut
/// "sunf|low|er"). A swap of equal labels ("ος" of one word for "ος" of another) is no such
/// spelling. Most are harmless: the strand search tells whether one can leave the field stuck.
struct CrossSpelling {
    std::string word;                 // the word spelled (lower case)
    std::vector<std::string> pieces;  // the balls, in order
    std::vector<std::string> from;    // the word each ball was cut from
};

class StrandFinder final {
public:
    StrandFinder() = delete;

    /// The first cross-word spelling among every window and every cut the difficulty allows.
    static std::optional<CrossSpelling> findCrossSpelling(const std::vector<std::string>& subjectWords, int wordCount,
                                                          LevelWords::Difficulty difficulty);

    /// The first strand among every window of wordCount consecutive words (wrapping; all words
    /// if there are fewer) and every cut the difficulty allows; nothing if the level is safe.
    /// `incomplete` is set when a configuration had too many states to search to the end.
    static std::optional<Strand> findInLevel(const std::vector<std::string>& subjectWords, int wordCount,
                                             LevelWords::Difficulty difficulty, bool* incomplete = nullptr);
    /// The same for one configuration.
    static std::optional<Strand> findInConfiguration(const Configuration& configuration, bool* incomplete = nullptr);
};

}  // namespace qv::content
