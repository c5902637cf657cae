/*
 * Pins down how a level number turns into words and balls: the level picks two difficulties, one
 * setting how many words are taken and the other how many pieces a word is cut into. A window of
 * words is then read from the subject's list, wrapping at its end, and each word is cut into
 * pieces of nearly equal length. Randomness comes in through a seeded generator that the caller
 * passes, so a run can be repeated. Several tests depend on which calls draw from that generator
 * and which leave it alone.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "play/LevelWords.h"

namespace qv {
namespace {

using D = LevelWords::Difficulty;
using WD = LevelWords::WordDifficulty;
using Pieces = std::vector<std::string>;

G_SubjectData subject(std::vector<std::string> words) { return G_SubjectData{"Test", std::move(words)}; }

TEST(LevelWordsTest, DifficultiesFollowTheLevelNumber) {
    struct Case {
        int level;
        D difficulty;
        WD wordDifficulty;
        int words;
    };
    // The rows stand on both sides of each switch: 5 and 6, 21 and 22, 70 and 71, 98 and 99, 198
    // and 199. The two scales move at different levels: level 22 raises the word count from 4 to 5
    // while the difficulty stays Normal, and level 199 changes the difficulty alone.
    const std::vector<Case> cases = {
        {0, D::Easy, WD::Easy, 4},      {5, D::Easy, WD::Easy, 4},      {6, D::Normal, WD::Easy, 4},
        {21, D::Normal, WD::Easy, 4},   {22, D::Normal, WD::Normal, 5}, {70, D::Normal, WD::Normal, 5},
        {71, D::Normal, WD::Hard, 6},   {98, D::Normal, WD::Hard, 6},   {99, D::Normal, WD::VHard, 7},
        {198, D::Normal, WD::VHard, 7}, {199, D::Hard, WD::VHard, 7},   {999, D::Hard, WD::VHard, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelWords::difficultyFor(c.level), c.difficulty) << c.level;
        EXPECT_EQ(LevelWords::wordDifficultyFor(c.level), c.wordDifficulty) << c.level;
        EXPECT_EQ(LevelWords::wordCount(LevelWords::wordDifficultyFor(c.level)), c.words) << c.level;
    }
}

TEST(LevelWordsTest, WordCountIsValuePlusTwoOrOne) {
    EXPECT_EQ(LevelWords::wordCount(WD::Baby), 2);
    EXPECT_EQ(LevelWords::wordCount(WD::VEasy), 3);
    EXPECT_EQ(LevelWords::wordCount(WD::VHard), 7);
    // Values outside the scale fall back to one word. Plain "value plus two" would give 8 for 6,
    // and 1 for -1, so the first of these two lines is the one that tells the fallback from the
    // sum.
    EXPECT_EQ(LevelWords::wordCount(static_cast<WD>(6)), 1);
    EXPECT_EQ(LevelWords::wordCount(static_cast<WD>(-1)), 1);
}

TEST(LevelWordsTest, PieceCountsByLengthAndDifficulty) {
    struct Case {
        int len;
        D difficulty;
        std::vector<int> allowed;
    };
    const std::vector<Case> cases = {
        {2, D::Easy, {1}},    {3, D::Easy, {1}},      {3, D::Normal, {1}}, {3, D::Hard, {1}},  {4, D::Easy, {2}},
        {9, D::Easy, {2}},    {12, D::Easy, {2}},     {4, D::Normal, {2}}, {5, D::Hard, {2}},  {6, D::Normal, {2, 3}},
        {7, D::Hard, {2, 3}}, {8, D::Normal, {2, 3}}, {9, D::Normal, {3}}, {12, D::Hard, {3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelWords::possiblePieceCounts(c.len, c.difficulty), c.allowed) << c.len;
        // A fresh generator for each row keeps its draws independent of the rows before it. Where
        // two counts are allowed, 200 draws are ample to see both.
        Random rng(7);
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) seen.insert(LevelWords::pieceCount(c.len, c.difficulty, rng));
        // The set iterates in ascending order without repeats, so the allowed counts must be
        // listed that way too.
        EXPECT_EQ(std::vector<int>(seen.begin(), seen.end()), c.allowed) << c.len;
    }
}

TEST(LevelWordsTest, RandomPieceCountIsFairAndFixedOnesDrawNothing) {
    Random rng(11);
    int three = 0;
    // The comparison adds 0 or 1. A fair choice gives about 2000 threes in 4000 draws with a
    // standard deviation near 32, so the tolerance of 200 leaves ample room and still catches a
    // lopsided choice.
    for (int i = 0; i < 4000; ++i) three += LevelWords::pieceCount(7, D::Normal, rng) == 3;
    EXPECT_NEAR(three, 2000, 200);

    // Fixed cases leave the random sequence alone, so replays with a seed stay reproducible.
    Random a(3), b(3);
    // Lengths 6 to 8 are left out because at Normal they do draw. Both generators have the same
    // seed, so an equal next number means that these five calls took nothing from the first one.
    for (const int len : {3, 4, 5, 9, 12}) LevelWords::pieceCount(len, D::Normal, a);
    EXPECT_EQ(a.range(0, 1000000), b.range(0, 1000000));
}

TEST(LevelWordsTest, CutsGiveTheRemainderToTheFirstPieces) {
    struct Case {
        std::string word;
        int pieces;
        Pieces cut;
    };
    // Length divided by pieces gives the base size, and the remainder goes out one letter at a
    // time from the front. "giraffe" in 3 is 7 = 2 * 3 + 1, hence 3, 2, 2. The 13 letters of
    // "καμηλοπάρδαλη" give 5, 4, 4; they take 26 bytes in UTF-8, so a cut counted in bytes could
    // land inside a letter.
    const std::vector<Case> cases = {
        {"cat", 1, {"cat"}},
        {"fish", 2, {"fi", "sh"}},
        {"horse", 2, {"hor", "se"}},
        {"giraffe", 2, {"gira", "ffe"}},
        {"giraffe", 3, {"gir", "af", "fe"}},
        {"elephant", 2, {"elep", "hant"}},
        {"elephant", 3, {"ele", "pha", "nt"}},
        {"crocodile", 3, {"cro", "cod", "ile"}},
        {"Jupiter", 2, {"Jupi", "ter"}},
        // Greek: one unit per accented letter, so cuts never split a letter.
        {"νερό", 2, {"νε", "ρό"}},
        {"δέντρο", 3, {"δέ", "ντ", "ρο"}},
        {"καμηλοπάρδαλη", 3, {"καμηλ", "οπάρ", "δαλη"}},
        {"Θεσσαλονίκη", 2, {"Θεσσαλ", "ονίκη"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelWords::cutWord(c.word, c.pieces), c.cut) << c.word << " in " << c.pieces;
    }
    EXPECT_EQ(LevelWords::pieceLengths(7, 3), (std::vector<int>{3, 2, 2}));
    EXPECT_EQ(LevelWords::pieceLengths(8, 3), (std::vector<int>{3, 3, 2}));
    EXPECT_EQ(LevelWords::pieceLengths(5, 2), (std::vector<int>{3, 2}));
}

TEST(LevelWordsTest, EasyAndNormalCutsAtTheBorderLevels) {
    const G_SubjectData s = subject({"cat", "fish", "horse", "crocodile"});
    // Level 5 (Easy): every word of 4 or more letters in two; level 6 (Normal): 9 letters in three.
    Random rng(1);
    // Lengths 3, 4, 5 and 9 have a fixed piece count at both levels, so the expected pieces do not
    // depend on the seed. Only "crocodile" differs: 5 + 4 letters at Easy, 3 + 3 + 3 at Normal.
    const auto easy =
        LevelWords::pickWordsAt(s, 0, LevelWords::wordDifficultyFor(5), LevelWords::difficultyFor(5), rng);
    EXPECT_EQ(easy.splitWordsMultiArr, (std::vector<Pieces>{{"cat"}, {"fi", "sh"}, {"hor", "se"}, {"croco", "dile"}}));
    const auto normal =
        LevelWords::pickWordsAt(s, 0, LevelWords::wordDifficultyFor(6), LevelWords::difficultyFor(6), rng);
    EXPECT_EQ(normal.splitWordsMultiArr,
              (std::vector<Pieces>{{"cat"}, {"fi", "sh"}, {"hor", "se"}, {"cro", "cod", "ile"}}));
    // The flat list holds the same pieces as the nested one, joined in word order.
    EXPECT_EQ(normal.splitWords, (Pieces{"cat", "fi", "sh", "hor", "se", "cro", "cod", "ile"}));
}

TEST(LevelWordsTest, WindowWrapsFromTheEndOfTheList) {
    const G_SubjectData s = subject({"aaa", "bbb", "ccc", "ddd", "eee", "fff", "ggg"});
    Random rng(1);
    // Normal takes 5 words, so a start of 5 in a list of 7 reads the indices 5, 6, 0, 1, 2.
    const auto p = LevelWords::pickWordsAt(s, 5, WD::Normal, D::Normal, rng);
    EXPECT_EQ(p.words, (Pieces{"fff", "ggg", "aaa", "bbb", "ccc"}));
    EXPECT_EQ(p.splitWords, p.words);  // three letters: one ball each

    // pickWords draws the start with range(0, W) and then takes the same window.
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        // Two generators with one seed: the copy spends its first number on the start, as
        // pickWords is expected to do, and both then stand at the same point. An extra draw before
        // the start would make the windows differ.
        Random drawn(seed), copy(seed);
        const int start = copy.range(0, 7);
        EXPECT_EQ(LevelWords::pickWords(s, WD::Hard, D::Normal, drawn).words,
                  LevelWords::pickWordsAt(s, start, WD::Hard, D::Normal, copy).words);
    }
}

TEST(LevelWordsTest, EveryStartIsReachable) {
    const G_SubjectData s = subject({"aaa", "bbb", "ccc", "ddd", "eee"});
    Random rng(5);
    std::set<std::string> firsts;
    for (int i = 0; i < 200; ++i) firsts.insert(LevelWords::pickWords(s, WD::Easy, D::Easy, rng).words[0]);
    EXPECT_EQ(firsts.size(), 5u);
}

TEST(LevelWordsTest, FewerWordsThanTheCountYieldsThemAll) {
    const G_SubjectData s = subject({"cat", "dog", "owl"});
    Random rng(9);
    for (int i = 0; i < 10; ++i) {
        const auto p = LevelWords::pickWords(s, WD::VHard, D::Hard, rng);
        // VHard asks for 7 words, but the window stops at the 3 available instead of wrapping
        // round to repeat them. The start is random, so the words are compared as a set, and the
        // size check then rules out duplicates.
        EXPECT_EQ(std::set<std::string>(p.words.begin(), p.words.end()), (std::set<std::string>{"cat", "dog", "owl"}));
        EXPECT_EQ(p.words.size(), 3u);
    }
    EXPECT_TRUE(LevelWords::pickWords(subject({}), WD::VHard, D::Hard, rng).words.empty());
}

TEST(LevelWordsTest, CapitalsStayInPiecesAndAreLoweredInWords) {
    const G_SubjectData s = subject({"Jupiter", "Κρήτη", "ΌΡΟΣ"});
    Random rng(2);
    const auto p = LevelWords::pickWordsAt(s, 0, WD::Baby, D::Easy, rng);  // Baby: 2 words
    EXPECT_EQ(p.words, (Pieces{"jupiter", "κρήτη"}));
    EXPECT_EQ(p.splitWords, (Pieces{"Jupi", "ter", "Κρή", "τη"}));

    // Start 2 is the last of the three words, so the second one wraps round to "Jupiter".
    const auto q = LevelWords::pickWordsAt(s, 2, WD::Baby, D::Easy, rng);
    EXPECT_EQ(q.words, (Pieces{"όροσ", "jupiter"}));  // simple mapping: Σ lowers to σ
    EXPECT_EQ(q.splitWordsMultiArr[0], (Pieces{"ΌΡ", "ΟΣ"}));
    // Lowered pieces spell the lowered word, which is how the play field compares them.
    EXPECT_EQ(text::toLower(q.splitWordsMultiArr[0][0] + q.splitWordsMultiArr[0][1]), q.words[0]);
}

TEST(LevelWordsTest, SixToEightLetterWordsVaryBetweenStartsOnlyAboveEasy) {
    // Easy as the word difficulty takes 4 words, the whole list, and the start stays at 0. The
    // ball count can therefore change only through the pieces drawn per word.
    const G_SubjectData s = subject({"giraffe", "elephant", "monkey", "zebra"});
    std::set<size_t> ballCounts;
    Random rng(4);
    for (int i = 0; i < 100; ++i)
        ballCounts.insert(LevelWords::pickWordsAt(s, 0, WD::Easy, D::Hard, rng).splitWords.size());
    // zebra is always 2; the other three are 2 or 3 each: 8 to 11 balls.
    EXPECT_EQ(ballCounts, (std::set<size_t>{8, 9, 10, 11}));

    // At Easy all four words are cut in two whatever their length, so every try gives 4 * 2 = 8
    // balls.
    ballCounts.clear();
    for (int i = 0; i < 20; ++i)
        ballCounts.insert(LevelWords::pickWordsAt(s, 0, WD::Easy, D::Easy, rng).splitWords.size());
    EXPECT_EQ(ballCounts, (std::set<size_t>{8}));
}

}  // namespace
}  // namespace qv
