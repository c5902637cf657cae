/*
 * Turns a level number and a subject's word list into the words and pieces of a level. The two
 * difficulty functions map the level to settings; pickWords draws a start and hands it to
 * pickWordsAt, which sizes the window with wordCount and cuts each word through pieceCount and
 * cutWord. Nothing is kept between calls except the state of the caller's rng, so the order of
 * draws is part of the result. Lengths are UTF-16 units throughout.
 */
#include "play/LevelWords.h"

#include <algorithm>

#include "platform/text/Text.h"

namespace qv {

bool LevelWords::playable(const G_SubjectData& subject) {
    if (subject.words.empty()) return false;
    // One word outside the limits rejects the whole subject, not just that word.
    for (const std::string& w : subject.words) {
        const size_t len = text::length16(w);
        if (len < 1 || len > static_cast<size_t>(kMaxPlayableLength)) return false;
    }
    return true;
}

LevelWords::Difficulty LevelWords::difficultyFor(int level) {
    if (level <= 5) return Difficulty::Easy;
    if (level <= 198) return Difficulty::Normal;
    return Difficulty::Hard;
}

LevelWords::WordDifficulty LevelWords::wordDifficultyFor(int level) {
    if (level <= 21) return WordDifficulty::Easy;
    if (level <= 70) return WordDifficulty::Normal;
    if (level <= 98) return WordDifficulty::Hard;
    return WordDifficulty::VHard;
}

// The enum's value is used as a number: Easy is 2 and gives 4 words, VHard is 5 and gives 7.
int LevelWords::wordCount(WordDifficulty wordDifficulty) {
    const int v = static_cast<int>(wordDifficulty);
    return v >= 0 && v <= 5 ? v + 2 : 1;
}

int LevelWords::pieceCount(int len, Difficulty difficulty, Random& rng) {
    if (len <= 3) return 1;
    if (difficulty == Difficulty::Easy) return 2;
    // Normal and Hard cut alike.
    if (len >= 9) return 3;
    // The upper bound is excluded, so this yields 2 or 3.
    if (len >= 6) return rng.range(2, 4);
    return 2;
}

// Repeats pieceCount's branches without the draw; a change to one must be made in the other.
std::vector<int> LevelWords::possiblePieceCounts(int len, Difficulty difficulty) {
    if (len <= 3) return {1};
    if (difficulty == Difficulty::Easy) return {2};
    if (len >= 9) return {3};
    if (len >= 6) return {2, 3};
    return {2};
}

// 8 in 3 has base 2 and remainder 2, giving 3 3 2. Fewer than one piece counts as one, and more
// pieces than units leaves zeros at the end.
std::vector<int> LevelWords::pieceLengths(int len, int pieces) {
    if (pieces < 1) pieces = 1;
    const int base = len / pieces;
    const int extra = len % pieces;
    std::vector<int> lengths(static_cast<size_t>(pieces), base);
    for (int i = 0; i < extra; ++i) ++lengths[static_cast<size_t>(i)];
    return lengths;
}

std::vector<std::string> LevelWords::cutWord(std::string_view word, int pieces) {
    const std::u16string w = text::toUtf16(word);
    const auto lowSurrogate = [&w](size_t i) { return i < w.size() && w[i] >= 0xDC00 && w[i] <= 0xDFFF; };
    std::vector<std::string> out;
    size_t at = 0;
    size_t end = 0;
    // `end` is the planned boundary and `cut` the real one, so a shift does not carry over to
    // later cuts. Five units with a pair at units 2 and 3, cut in two, plan a cut at 3, move it to
    // 4 and give pieces of 4 and 1.
    for (const int n : pieceLengths(static_cast<int>(w.size()), pieces)) {
        end += static_cast<size_t>(n);
        // A cut between the two halves of a surrogate pair would leave neither piece a character:
        // it moves on by one, so the pair stays whole in the earlier piece.
        size_t cut = end;
        if (cut > at && lowSurrogate(cut)) ++cut;
        // Keeps the cut from falling behind the piece's start, where the unsigned length would
        // wrap, or past the word's end.
        cut = std::min(std::max(cut, at), w.size());
        out.push_back(text::toUtf8(std::u16string_view(w).substr(at, cut - at)));
        at = cut;
    }
    return out;
}

LevelWords::Picked LevelWords::pickWords(const G_SubjectData& subject, WordDifficulty wordDifficulty,
                                         Difficulty difficulty, Random& rng) {
    const int start = rng.range(0, static_cast<int>(subject.words.size()));
    return pickWordsAt(subject, start, wordDifficulty, difficulty, rng);
}

LevelWords::Picked LevelWords::pickWordsAt(const G_SubjectData& subject, int start, WordDifficulty wordDifficulty,
                                           Difficulty difficulty, Random& rng) {
    const int total = static_cast<int>(subject.words.size());
    int n = wordCount(wordDifficulty);
    // Keeps the window from using a list entry twice. With an empty list n is 0, so the loop and
    // its modulo by total never run.
    if (total < n) n = total;

    Picked picked;
    for (int j = 0; j < n; ++j) {
        // ((start + j) mod W) with a non-negative result whatever start is.
        const int index = ((start + j) % total + total) % total;
        const std::string& word = subject.words[static_cast<size_t>(index)];
        const int pieces = pieceCount(static_cast<int>(text::length16(word)), difficulty, rng);
        std::vector<std::string> cut = cutWord(word, pieces);
        // The pieces are copied here before the next line moves them away; swapping the two would
        // add nothing to splitWords.
        picked.splitWords.insert(picked.splitWords.end(), cut.begin(), cut.end());
        picked.splitWordsMultiArr.push_back(std::move(cut));
        picked.words.push_back(word);
    }
    // Only the words are lowered; the pieces keep the data's case.
    for (std::string& w : picked.words) w = text::toLower(w);
    return picked;
}

}  // namespace qv
