#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "platform/text/Text.h"
#include "platform/ui/SpriteRenderer.h"
#include "play/KeyTyping.h"
#include "play/PlayFixture.h"
#include "state/PlayerSettings.h"

namespace qv::test {
namespace {

/// A field of balls: labels (as the data writes them) at positions.
std::vector<KeyTyping::Ball> field(const std::vector<std::pair<std::string, Vec2>>& balls) {
    std::vector<KeyTyping::Ball> v;
    for (const auto& [label, at] : balls) v.push_back({text::foldForMatch(label), at, true});
    return v;
}

TEST(KeyTypingTest, TypedSequencesPickTheBallsAPlayerWould) {
    // Two equal "ta" pieces (the lower one at index 1), "tab" beginning like "ta", Greek accents.
    const auto balls = field({{"ta", {0, 2}},
                              {"ta", {0, -3}},
                              {"tab", {3, 0}},
                              {"le", {-1, -3}},
                              {"le", {4, 3}},
                              {"όμ", {0, 0}},
                              {"ορφ", {1, 1}},
                              {"ος", {2, 2}}});
    struct Case {
        const char* typed;
        bool ok;
        std::vector<int> picks;
        std::string rest;
        std::vector<int> matches;
    };
    const Case cases[] = {
        {"t", true, {}, "t", {0, 1, 2}},  // partly typed: every piece it could become
        {"ta", true, {1}, "", {}},        // a whole piece wins over a longer one; the lowest "ta"
        {"tab", true, {2}, "", {}},       // "b" begins nothing after "ta": "tab" then
        {"tale", true, {1, 3}, "", {}},   // the "le" nearest the previous pick
        {"tatale", true, {1, 0, 4}, "", {}},
        {"tatata", true, {1, 0}, "ta", {2}},  // only two "ta": the third can only be "tab"
        {"tatatab", true, {1, 0, 2}, "", {}},
        {"tatatata", false, {}, "", {}},
        {"x", false, {}, "", {}},
        {"ομ", true, {5}, "", {}},             // unaccented matches accented
        {"ΟΜΟΡΦΟΣ", true, {5, 6, 7}, "", {}},  // capitals and the final sigma typed as Σ
        {"ομορφοσ", true, {5, 6, 7}, "", {}},
        {"ομο", true, {5}, "ο", {6, 7}},
        {"όμόρφ", true, {5, 6}, "", {}},  // an accent typed where the piece has none
    };
    for (const Case& c : cases) {
        const auto p = KeyTyping::parse(text::foldForMatch(c.typed), balls, {});
        EXPECT_EQ(p.ok, c.ok) << c.typed;
        if (!p.ok || !c.ok) continue;
        EXPECT_EQ(p.picks, c.picks) << c.typed;
        EXPECT_EQ(text::toUtf8(p.rest), c.rest) << c.typed;
        EXPECT_EQ(p.matches, c.matches) << c.typed;
    }
}

TEST(KeyTypingTest, TheCurrentPicksStayWhileTheyFitAndTabCyclesEqualPieces) {
    const auto balls = field({{"ta", {0, 2}}, {"ta", {0, -3}}, {"tab", {3, 0}}, {"le", {0, 0}}, {"x", {9, 9}}});
    // The player moved to the upper "ta" (Tab): typing on keeps it.
    EXPECT_EQ(KeyTyping::parse(u"tale", balls, {0}).picks, (std::vector<int>{0, 3}));
    // A pick that no longer fits gives way: "ta" then "b" is only "tab".
    EXPECT_EQ(KeyTyping::parse(u"tab", balls, {1}).picks, (std::vector<int>{2}));
    // Taken balls are not free.
    auto gone = balls;
    gone[1].available = false;
    EXPECT_EQ(KeyTyping::parse(u"ta", gone, {}).picks, (std::vector<int>{0}));

    EXPECT_EQ(KeyTyping::cycle(1, balls, {1}), 0);
    EXPECT_EQ(KeyTyping::cycle(0, balls, {0}), 1);
    EXPECT_EQ(KeyTyping::cycle(0, balls, {1, 0}), 0);  // the other one is already picked
    EXPECT_EQ(KeyTyping::cycle(4, balls, {4}), 4);     // no equal ball
}

TEST(TextFoldTest, AccentsCaseAndFinalSigmaFoldAway) {
    EXPECT_EQ(text::foldForMatch("Όμορφος"), text::foldForMatch("ομορφοσ"));
    EXPECT_EQ(text::toUtf8(text::foldForMatch("ΐΰϊάΆ")), "ιυιαα");
    EXPECT_EQ(text::toUtf8(text::foldForMatch("Café")), "cafe");
    EXPECT_EQ(text::foldForMatch("ο\xCC\x81"), u"ο");  // a decomposed accent too
}

/// Keyboard play in the running level: the edits go through the play loop's real selection.
class KeyPlayTest : public PlayFixture {
protected:
    void type(const std::string& s) {
        input.keyboardText(s);
        frames(1);
    }
    void erase() {
        input.keyboardBackspace();
        frames(1);
    }
    std::vector<std::string> selection() const {
        std::vector<std::string> v;
        for (BubbleItem* b : bMS->selectedBubbles) v.push_back(b->txt->text);
        return v;
    }
};

TEST_F(KeyPlayTest, TypingSelectsTakesBackAndSpellsWordsLikeTaps) {
    useWords(120, {"abcdefghi", "xyz"});
    start(120);
    settle();
    type("a");
    EXPECT_TRUE(selection().empty());
    ASSERT_EQ(bMS->typedMatches().size(), 1u);  // "abc" shows it could be
    EXPECT_EQ(bMS->typedMatches()[0]->txt->text, "abc");
    EXPECT_GT(bMS->typedMatches()[0]->selectedBall->color.a, 0.f);
    type("Bc");
    EXPECT_EQ(selection(), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(display(), "abc");
    EXPECT_TRUE(bMS->typedMatches().empty());
    type("q");  // begins no piece: not taken
    EXPECT_EQ(selection(), (std::vector<std::string>{"abc"}));
    type("de");
    erase();  // the partly typed "de" goes
    EXPECT_EQ(selection(), (std::vector<std::string>{"abc"}));
    erase();  // then the last ball, as the take-back button
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(display(), "");
    // A tap and typing mix: typing goes on from the tapped ball.
    tap("abc");
    type("def");
    EXPECT_EQ(selection(), (std::vector<std::string>{"abc", "def"}));
    type("ghi");
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(ball("abc"), nullptr);  // spelled: dissolving
    PlayerSettings::current().keyboardPlay = false;
    type("xyz");  // keyboard play turned off: typing picks nothing
    EXPECT_TRUE(selection().empty());
    PlayerSettings::current().keyboardPlay = true;
    type("xyz");
    EXPECT_TRUE(std::all_of(bMS->words.begin(), bMS->words.end(), [](const std::string& w) { return w.empty(); }));
    frames(60);
    EXPECT_FALSE(bMS->isPlaying);  // won
}

TEST_F(KeyPlayTest, TabMovesTheLastPickToAnEqualBallAndGreekTypingMatchesAccents) {
    useWords(120, {"abcabc", "όμορφα"});  // two equal "abc" pieces; "όμ" "ορ" "φα"
    start(120);
    settle();
    ASSERT_EQ(bMS->splitWords, (std::vector<std::string>{"όμ", "ορ", "φα", "abc", "abc"}));
    type("abc");
    ASSERT_EQ(bMS->selectedBubbles.size(), 1u);
    BubbleItem* first = bMS->selectedBubbles[0];
    for (BubbleItem* b : active()) {  // the lower of the two
        if (b != first && b->txt->text == "abc") {
            EXPECT_LE(first->object().worldPosition().y, b->object().worldPosition().y);
        }
    }
    input.keyPressed(Key::Tab);
    frames(1);
    ASSERT_EQ(bMS->selectedBubbles.size(), 1u);
    EXPECT_NE(bMS->selectedBubbles[0], first);
    EXPECT_EQ(bMS->selectedBubbles[0]->txt->text, "abc");
    EXPECT_EQ(first->isHighlighted, -1);  // let go
    erase();
    type("ΟΜΟ");  // capitals without the accent
    EXPECT_EQ(display(), "όμ");
    EXPECT_EQ(bMS->typedMatches(), std::vector<BubbleItem*>{&must("ορ")});
    type("ρφά");  // an accent the piece does not have
    EXPECT_EQ(ball("όμ"), nullptr);
}

TEST_F(KeyPlayTest, TabGoesRoundTheBallsAPartlyTypedPieceCouldBecome) {
    useWords(120, {"abcdefghi", "abxyzwvut"});
    start(120);
    settle();
    type("a");
    const std::vector<BubbleItem*> ringed = bMS->typedMatches();
    ASSERT_EQ(ringed.size(), 2u);  // "abc" and "abx"
    EXPECT_TRUE(selection().empty());
    for (size_t round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        input.keyPressed(Key::Tab);
        frames(1);
        // Each Tab picks the next ringed ball in place of the one before, round again; the
        // rings stay on the balls it goes round.
        ASSERT_EQ(bMS->selectedBubbles.size(), 1u);
        EXPECT_EQ(bMS->selectedBubbles[0], ringed[round % 2]);
        EXPECT_EQ(bMS->typedMatches(), ringed);
    }
    // Typing goes on from the pick.
    type("yzw");
    EXPECT_EQ(selection(), (std::vector<std::string>{ringed[0]->txt->text, "yzw"}));
}

}  // namespace
}  // namespace qv::test
