/*
 * Plays levels with chosen words and uses the three helps A, B and C, numbered 0 to 2, to check
 * what they do to balls, charges, saved data and sounds. A pins the balls of a word to its slots,
 * B reveals a word's first ball with a capital, and C joins two neighbouring pieces into one ball.
 * Pieces, slots and flags share one numbering, word first and then piece, and must keep the same
 * shape as C shortens a word. A spelled word is left as an empty entry in bMS->words.
 */
#include <gtest/gtest.h>

#include <set>

#include "economy/TransactionDisplay.h"
#include "platform/core/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/text/Text.h"
#include "platform/ui/AlphaGroup.h"
#include "play/PlayFixture.h"
#include "popups/PopupControls.h"

namespace qv {
namespace {

using Pieces = std::vector<std::vector<std::string>>;

class AbilityTest : public test::PlayFixture {
protected:
    AbilityEffects& ab() { return *bMS->aES; }
    SeriaDataLight& light() { return DataHolder::DataLight(); }

    /// Starts level 21 (0-based 20) with exactly these words and pieces, after `won` won levels,
    /// every help's tutorial seen, and lets the balls settle.
    void startWith(const Pieces& pieces, int won = 20) {
        wonLevels(won);
        // With every help's tutorial marked as seen, none of them can hold back a help; five
        // charges each let a test use one repeatedly.
        light().tutorialsSeen = {true, true, true, true, false, false};
        light().abilityA = light().abilityB = light().abilityC = 5;
        // The level gets whole words, each made by joining its pieces: "ap" and "ple" give
        // "apple".
        std::vector<std::string> words;
        for (const auto& p : pieces) {
            std::string w;
            for (const auto& s : p) w += s;
            words.push_back(w);
        }
        useWords(20, words);
        ASSERT_TRUE(AutoPlayer::StartLevel(20));
        frames(10);
        // The entrance runs on the pieces given here.
        bMS->words.clear();
        // Pieces are kept twice, as a flat list here and grouped by word in ab(). Both must be
        // replaced, or balls and helps would work from different pieces.
        bMS->splitWords.clear();
        for (const auto& w : words) bMS->words.push_back(text::toLower(w));
        for (const auto& p : pieces) bMS->splitWords.insert(bMS->splitWords.end(), p.begin(), p.end());
        ab().splitWordsMultiArr = pieces;
        // One empty slot for each piece. The slots are built anew because the old ones had the
        // shape of the level's own split.
        ab().bISMultiArray.clear();
        for (const auto& p : pieces) ab().bISMultiArray.emplace_back(p.size(), nullptr);
        ab().wordsRevealed.assign(pieces.size(), false);
        ab().wordsCompleted.assign(pieces.size(), false);
        frames(80);
        // The entrance must be over before a test uses a help. A failed assertion here leaves only
        // this helper, not the test that called it.
        ASSERT_TRUE(bMS->isPlaying);
        settle(90);
    }
    void use(int k) {
        // Calls the help directly, not through a tap on its button, then lets one frame pass so
        // the effects show.
        ab().SelecteAbility(k);
        frames(1);
    }
    // Buttons are told apart by scale: one that has not come in is at half size or less.
    bool shown(int k) { return bMS->abilAnim[static_cast<size_t>(k)]->object().localScale.x > 0.5f; }
    int savedCharges(const char* key) {
        // Reads the file on disk, not the data in memory, so it shows that the charge was really
        // saved.
        return nlohmann::json::parse(test::readFile(dataPath("GameDataLight.json")))[key].get<int>();
    }
    /// Every pinned ball sits in the slot its numbers name.
    void expectSlotsConsistent() {
        // Empty slots are skipped, so this also holds for words not pinned or already spelled.
        for (size_t w = 0; w < ab().bISMultiArray.size(); ++w)
            for (size_t s = 0; s < ab().bISMultiArray[w].size(); ++s)
                if (BubbleItem* b = ab().bISMultiArray[w][s]) {
                    EXPECT_EQ(b->magnetizedA, static_cast<int>(w));
                    EXPECT_EQ(b->magnetizedB, static_cast<int>(s));
                }
    }
    /// Taps the given labels in order, a few frames apart.
    void tapAll(const std::vector<std::string>& labels) {
        // Labels must match what the balls show at that moment, capitals included. The frames in
        // between let each tap take effect.
        for (const std::string& l : labels) {
            tap(l);
            frames(3);
        }
    }
};

TEST_F(AbilityTest, ButtonsComeInByWonLevels) {
    const struct {
        int won;
        bool a, b, c;
    } rows[] = {{0, false, false, false}, {1, true, false, false}, {10, true, true, false}, {20, true, true, true}};
    // The rows lie on the steps where a button comes in: A with one won level, B with ten, C with
    // twenty. Each row quits its level and lets 200 frames pass before the next start.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.won);
        wonLevels(r.won);
        useWords(20, {"apple", "pear", "plum", "fig"});
        start(20);
        EXPECT_EQ(shown(0), r.a);
        EXPECT_EQ(shown(1), r.b);
        EXPECT_EQ(shown(2), r.c);
        bMS->QuitGame();
        frames(200);
    }
}

TEST_F(AbilityTest, APinsOneWordInItsColourAndBadgeAndGreysOutOnceEverySlotIsFull) {
    startWith({{"ap", "ple"}, {"pe", "ar"}});
    light().abilityA = 2;
    use(0);
    EXPECT_EQ(light().abilityA, 1);
    EXPECT_EQ(savedCharges("abilityA"), 1);
    // Either word may be the one pinned, so it is found by its first slot; slots of an unpinned
    // word are null.
    int pinnedWord = -1;
    for (size_t w = 0; w < 2; ++w)
        if (ab().bISMultiArray[w][0]) pinnedWord = static_cast<int>(w);
    ASSERT_GE(pinnedWord, 0);
    for (size_t s = 0; s < 2; ++s) {
        BubbleItem* b = ab().bISMultiArray[static_cast<size_t>(pinnedWord)][s];
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->txt->text, ab().splitWordsMultiArr[static_cast<size_t>(pinnedWord)][s]);
        EXPECT_EQ(b->txt->color, ab().eleColors[static_cast<size_t>(pinnedWord)]);
        EXPECT_TRUE(bMS->tmpMatStroke.isOn(*b->txt));
        ASSERT_TRUE(b->wordBadge->activeSelf());
        // The badge counts from one while the word index counts from zero: word 0 shows "1".
        EXPECT_EQ(b->wordBadge->find("Number")->get<Label>()->text, std::to_string(pinnedWord + 1));
    }
    expectSlotsConsistent();
    EXPECT_FALSE(ab().greyedOut(0));
    use(0);  // the other word: every slot is now full
    EXPECT_TRUE(ab().greyedOut(0));
    EXPECT_EQ(light().abilityA, 0);
}

TEST_F(AbilityTest, TheWordColoursStayApartAndEachWordHasItsOwnNumber) {
    std::set<std::string> badges;
    for (int w = 0; w < 7; ++w) badges.insert(AbilityEffects::badgeFor(w));
    EXPECT_EQ(badges.size(), 7u);
    // Distinct under a red-green confusion (deuteranopia-like): compare after dropping the
    // red/green difference, keeping lightness and the blue axis.
    const auto& c = AbilityEffects().eleColors;
    for (size_t i = 0; i < c.size(); ++i)
        for (size_t j = i + 1; j < c.size(); ++j) {
            const float li = 0.3f * c[i].r + 0.59f * c[i].g + 0.11f * c[i].b;
            const float lj = 0.3f * c[j].r + 0.59f * c[j].g + 0.11f * c[j].b;
            // The blue axis is blue less the mean of red and green. Pure red and pure green both
            // give -0.5 there, so only their lightness, 0.3 against 0.59, tells them apart: 0.29
            // in all, above the 0.08 asked for.
            const float bi = c[i].b - (c[i].r + c[i].g) / 2, bj = c[j].b - (c[j].r + c[j].g) / 2;
            EXPECT_GT(std::abs(li - lj) + std::abs(bi - bj), 0.08f) << i << " " << j;
        }
}

TEST_F(AbilityTest, BCapitalisesAOneLetterStartThatStillSpellsTheWordAndGreysOutWhenAllAreRevealed) {
    startWith({{"a", "pple"}});
    use(1);
    // Finding a ball labelled "A" already shows the capital, as the piece was given as "a".
    BubbleItem& start = must("A");
    EXPECT_TRUE(start.startBall->activeSelf());
    EXPECT_TRUE(ab().wordsRevealed[0]);
    EXPECT_TRUE(ab().greyedOut(1));  // the only word is revealed
    // The push switches itself off, the revealed ball rejoins the field's layer 0.2 s later.
    EXPECT_EQ(start.object().layer, Layers::Default);
    // Fifteen frames have to cover the 0.2 s after which the ball changes layer.
    frames(15);
    EXPECT_FALSE(ab().explosionEffector->activeSelf());
    EXPECT_EQ(start.object().layer, Layers::Affected);
    settle(60);
    // The taps spell "Apple" while the list holds "apple", so the capital must not stop the match.
    tapAll({"A", "pple"});
    EXPECT_EQ(bMS->words[0], "");
}

TEST_F(AbilityTest, BPushesTheNeighboursAwayWhileTheRevealedBallStaysPut) {
    startWith({{"ab", "cd", "ef"}, {"gh", "ij"}, {"kl", "mn"}});
    // Reveal until the start ball is known, then see the others move away from it.
    std::map<BubbleItem*, float> distance;
    use(1);
    BubbleItem* start = nullptr;
    // B picks the word, so the revealed ball is known only by its active start mark.
    for (BubbleItem* b : bMS->bIS)
        if (b->startBall->activeSelf()) start = b;
    ASSERT_NE(start, nullptr);
    const Vec3 at = start->object().worldPosition();
    // Distances are taken one frame after the help was used; the movement checked below comes on
    // top of that frame.
    for (BubbleItem* b : bMS->bIS)
        if (b != start) distance[b] = (b->object().worldPosition() - at).xy().length();
    frames(8);
    float moved = 0;
    for (auto& [b, d] : distance)
        if (d < 2.6f) moved += (b->object().worldPosition() - at).xy().length() - d;
    EXPECT_GT(moved, 0.05f);
    // The revealed ball is off the pushed layer: it only settles a little.
    EXPECT_LT((start->object().worldPosition() - at).xy().length(), 0.3f);
}

TEST_F(AbilityTest, CJoinsEitherPairOfThreeAndTheWordStillSpells) {
    std::set<std::string> joined;
    // The pair to join is left to chance. Six fixed seeds make the run repeatable, and between
    // them both possible joins must turn up.
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        random.seed(seed);
        // Two equal neighbouring pieces: each join must take two different balls.
        startWith({{"ba", "na", "na"}, {"kiwi"}});
        const size_t balls = bMS->bIS.size();
        use(2);
        // Two balls go and one comes, a net loss of one.
        EXPECT_EQ(bMS->bIS.size(), balls - 1);
        ASSERT_EQ(ab().splitWordsMultiArr[0].size(), 2u);
        joined.insert(ab().splitWordsMultiArr[0][0] + "|" + ab().splitWordsMultiArr[0][1]);
        // Two pieces of banana are left, which is one more possible join, so C must stay
        // available.
        EXPECT_TRUE(ab().greyedOut(2) == false || ab().splitWordsMultiArr[0].size() < 2);
        settle(90);
        // Taps the pieces as they are after the join, such as "bana" and "na". Had the join used
        // up the wrong balls, one of these would be missing.
        tapAll(ab().splitWordsMultiArr[0]);
        EXPECT_EQ(bMS->words[0], "") << "banana stranded";
        bMS->QuitGame();
        frames(200);
    }
    EXPECT_EQ(joined, (std::set<std::string>{"bana|na", "ba|nana"}));
}

TEST_F(AbilityTest, CKeepsARevealedCapitalAndPinsTheJoinWhereTheWordWasPinned) {
    const struct {
        bool pinned;
        bool revealed;
    } rows[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "pinned " << r.pinned << " revealed " << r.revealed);
        startWith({{"pe", "ar"}, {"fig"}});
        if (r.pinned) use(0);
        // B may reveal "fig" first, so a second try is allowed; with two words that is enough to
        // reach "pear".
        for (int tries = 0; r.revealed && !ab().wordsRevealed[0] && tries < 2; ++tries) use(1);
        use(2);
        ASSERT_EQ(ab().splitWordsMultiArr[0].size(), 1u);
        // The joined ball is added at the end of the list. Only "pe" and "ar" can be joined, since
        // "fig" is one piece.
        BubbleItem* join = bMS->bIS.back();
        EXPECT_EQ(text::toLower(join->txt->text), "pear");
        EXPECT_EQ(join->txt->text, r.revealed ? "Pear" : "pear");
        EXPECT_EQ(join->startBall->activeSelf(), r.revealed);
        // -1 marks a ball that is pinned nowhere; a joined ball takes over the word's slot only if
        // its pieces had been pinned.
        EXPECT_EQ(join->magnetizedA, r.pinned ? 0 : -1);
        EXPECT_EQ(join->txt->color, (r.pinned ? ab().eleColors[0] : Color{1, 1, 1, 1}));
        EXPECT_EQ(join->wordBadge->activeSelf(), r.pinned);
        EXPECT_EQ(ab().bISMultiArray[0].size(), 1u);
        EXPECT_EQ(ab().bISMultiArray[0][0], r.pinned ? join : nullptr);
        // Nothing left to join: C greys out.
        EXPECT_TRUE(ab().greyedOut(2));
        bMS->QuitGame();
        frames(200);
    }
}

TEST_F(AbilityTest, CRenumbersLaterPinnedSlotsAndSpellingEmptiesTheRightOnes) {
    std::set<std::string> joins;
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        // Seeded before the level starts, so everything drawn by chance from there on repeats as
        // well.
        random.seed(seed);
        startWith({{"ab", "cd", "ef"}, {"gh", "ij"}});
        while (!ab().greyedOut(0)) use(0);  // both words pinned
        use(2);
        // With all words pinned, a join in front of another slot moves that slot down by one, and
        // the ball in it must carry the new number.
        expectSlotsConsistent();
        for (const auto& word : ab().splitWordsMultiArr)
            if (word.size() == 2 && word[0].size() + word[1].size() == 6) joins.insert(word[0] + "|" + word[1]);
        settle(90);
        for (size_t w = 0; w < 2; ++w) {
            tapAll(ab().splitWordsMultiArr[w]);
            // Spelling a word must clear its own slots. With a stale number, a ball would leave
            // its own slot filled or empty another.
            for (BubbleItem* slot : ab().bISMultiArray[w]) EXPECT_EQ(slot, nullptr);
        }
        EXPECT_EQ(bMS->words, (std::vector<std::string>{"", ""}));
        bMS->QuitGame();
        frames(200);
    }
    // Joining the first two moved the third slot down: that case came up.
    EXPECT_TRUE(joins.count("abcd|ef")) << joins.size();
}

TEST_F(AbilityTest, CWithoutAFreePairGreysOutAndSpendsNothing) {
    startWith({{"ab", "cd"}, {"ef"}});
    // The only "cd" ball is taken out of play: the pair cannot be made.
    must("cd").ignoreMe = true;
    light().abilityC = 3;
    // "ef" is a single piece and "cd" has no usable ball, so no pair is left in either word. The
    // charge must stay at 3.
    use(2);
    EXPECT_EQ(light().abilityC, 3);
    EXPECT_TRUE(ab().greyedOut(2));
    EXPECT_EQ(ab().splitWordsMultiArr[0].size(), 2u);
}

TEST_F(AbilityTest, TutorialsAllowOnlyTheHelpTheyTeachAndTheFirstUseEndsTheTutorialAndSaves) {
    startWith({{"ab", "cd"}, {"ef", "gh"}});
    // B's tutorial on screen (A's and C's were seen): A is refused, C works.
    light().tutorialsSeen = {true, true, false, true, false, false};
    DataHolder::tutorial_ability_action = true;
    use(0);
    // Still the five charges from startWith(): a refused help costs nothing.
    EXPECT_EQ(light().abilityA, 5);
    use(2);
    EXPECT_EQ(light().abilityC, 4);
    // Using C does not end B's tutorial; only the help being taught does.
    EXPECT_TRUE(DataHolder::tutorial_ability_action);
    use(1);
    EXPECT_EQ(light().abilityB, 4);
    EXPECT_FALSE(DataHolder::tutorial_ability_action);
    // Entry 2 belongs to B's tutorial, the one left open above.
    EXPECT_TRUE(light().tutorialsSeen[2]);
    // Nothing else runs between the use and this read, so using the help must itself have written
    // both the charge and the tutorial mark.
    const auto saved = nlohmann::json::parse(test::readFile(dataPath("GameDataLight.json")));
    EXPECT_TRUE(saved["tutorialsSeen"][2].get<bool>());
    EXPECT_EQ(saved["abilityB"], 4);
}

TEST_F(AbilityTest, EachHelpPlaysItsSounds) {
    startWith({{"ab", "cd"}, {"ef", "gh"}});
    const struct {
        int help;
        std::vector<std::pair<int, float>> sounds;
    } rows[] = {{0, {{4, 0.8f}, {9, 0.4f}}}, {1, {{10, 0.5f}}}, {2, {{11, 1.f}}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.help);
        // Clears the log so that sounds of the start or of the previous help are not counted.
        out.clearLog();
        use(r.help);
        // The list must hold exactly one volume, so a sound played twice fails as well as a
        // missing one.
        for (const auto& [index, volume] : r.sounds) EXPECT_EQ(volumes(index), std::vector<float>{volume});
    }
}

TEST_F(AbilityTest, WithoutAChargeTheShopOpensOverThePausedLevel) {
    startWith({{"ab", "cd"}});
    light().abilityB = 0;
    // The charge was changed directly in the data, so the display has to be refreshed by hand
    // before the plus can show.
    bMS->tDS->UpdateEffects();
    EXPECT_TRUE(bMS->plusAbilButtons[1]->activeSelf());
    EXPECT_EQ(bMS->abilQuantities[1]->text, "");
    use(1);
    frames(30);
    EXPECT_TRUE(DataHolder::gamePaused);
    EXPECT_EQ(bMS->gMMS->pCS->currentPopup(), "CandyShop");
    // The press opened the shop instead of revealing the word.
    EXPECT_FALSE(ab().wordsRevealed[0]);
    const float t = bMS->timer;
    frames(30);
    EXPECT_EQ(bMS->timer, t);  // the level's clock waits under the shop
    bMS->gMMS->pCS->TrigClose();
    EXPECT_FALSE(DataHolder::gamePaused);
}

}  // namespace
}  // namespace qv
