#pragma once

// How a level turns its subject into balls: the two difficulty settings derived from the level
// number, the window of words it draws, and how each word is cut into pieces. The play-field
// controller calls these when a level starts; the content checker uses the same rules to judge
// the word data.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Random.h"
#include "state/G_Data.h"

namespace qv {

class LevelWords final {
public:
    LevelWords() = delete;

    /// How words are cut into pieces.
    enum class Difficulty : int { Easy = 0, Normal = 1, Hard = 2 };
    /// How many words a level has (value + 2). Baby and VEasy exist but no level gets them.
    enum class WordDifficulty : int { Baby = 0, VEasy = 1, Easy = 2, Normal = 3, Hard = 4, VHard = 5 };

    /// What a level start produces from its subject.
    struct Picked {
        /// The level's words, lower-cased by the simple per-character mapping.
        std::vector<std::string> words;
        /// Every piece of every word, word by word and piece by piece, in the data's case.
        std::vector<std::string> splitWords;
        /// For word i, its pieces in order (the same strings as in splitWords).
        std::vector<std::vector<std::string>> splitWordsMultiArr;
    };

    /// Longest word a level can play, in UTF-16 units: its pieces must still fit on balls.
    static constexpr int kMaxPlayableLength = 24;
    /// The subject can make a level: it has words, and every word has 1 to kMaxPlayableLength
    /// units. The content checker holds the shipped data to stricter rules.
    static bool playable(const G_SubjectData& subject);

    /// Cutting rule of a 0-based level: 0-5 Easy, 6-198 Normal, 199 on Hard.
    static Difficulty difficultyFor(int level);
    /// Word-count rule of a 0-based level: 0-21 Easy, 22-70 Normal, 71-98 Hard, 99 on VHard.
    static WordDifficulty wordDifficultyFor(int level);
    /// Words a level draws: wordDifficulty + 2, or 1 for a value outside Baby..VHard.
    static int wordCount(WordDifficulty wordDifficulty);

    /// Pieces for a word of len UTF-16 units: 1 up to 3 letters; 2 when Easy; otherwise 3 from
    /// 9 letters, 2 or 3 at random (equal chance) for 6-8, 2 for 4-5. Draws from rng only for
    /// the random case.
    static int pieceCount(int len, Difficulty difficulty, Random& rng);
    /// Every piece count pieceCount can return for this length and difficulty, ascending.
    static std::vector<int> possiblePieceCounts(int len, Difficulty difficulty);
    /// Lengths of the pieces: len div pieces each, the remainder one each to the first pieces
    /// (7 in 3 -> 3 2 2).
    static std::vector<int> pieceLengths(int len, int pieces);
    /// The word, as written, cut from the left into pieces of pieceLengths (UTF-16 units).
    static std::vector<std::string> cutWord(std::string_view word, int pieces);

    /// A level's words and pieces: n = wordCount (all of them if the subject has fewer) consecutive
    /// words from a random start in 0..W-1, wrapping past the end of the list, each cut by the
    /// difficulty. Random draws: the start first, then any 2-or-3 choice word by word.
    static Picked pickWords(const G_SubjectData& subject, WordDifficulty wordDifficulty, Difficulty difficulty,
                            Random& rng);
    /// The same with the start index given (the checker walks every window).
    static Picked pickWordsAt(const G_SubjectData& subject, int start, WordDifficulty wordDifficulty,
                              Difficulty difficulty, Random& rng);
};

}  // namespace qv
