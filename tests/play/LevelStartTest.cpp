/*
 * Starts levels through the play fixture and checks what a start leaves behind: the chosen words
 * and their pieces, the balls, the loaded page, the reset screen, the ability buttons and the
 * logged events. Where a test needs known words it calls useWords before start with the same level
 * number; the page test instead reads its expected titles straight from the page files. Page,
 * language and progress live in the static DataHolder, so within a test each start builds on what
 * the earlier ones left there.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/io/Resources.h"
#include "platform/text/Text.h"
#include "play/PlayFixture.h"

namespace qv::test {
namespace {

class LevelStartTest : public PlayFixture {};

// A subject long enough for every word count, with every length class of the cutting rules.
const std::vector<std::string> kLongSubject = {"ox",      "cat",      "lion",      "tiger", "jaguar",
                                               "panther", "elephant", "crocodile", "Gnu",   "hippopotamus"};

TEST_F(LevelStartTest, WordCountsAndCutsFollowTheLevel) {
    struct Case {
        int level;
        size_t words;
        LevelWords::Difficulty difficulty;
    };
    // Levels sit in pairs on both sides of each change: 21 still gives 4 words and 22 gives 5, 70
    // and 71 go from 5 to 6, 98 and 99 from 6 to 7. Difficulty changes separately, at 6 and at
    // 199, where the word count stays the same.
    const Case cases[] = {{0, 4, LevelWords::Difficulty::Easy},    {5, 4, LevelWords::Difficulty::Easy},
                          {6, 4, LevelWords::Difficulty::Normal},  {21, 4, LevelWords::Difficulty::Normal},
                          {22, 5, LevelWords::Difficulty::Normal}, {70, 5, LevelWords::Difficulty::Normal},
                          {71, 6, LevelWords::Difficulty::Normal}, {98, 6, LevelWords::Difficulty::Normal},
                          {99, 7, LevelWords::Difficulty::Normal}, {198, 7, LevelWords::Difficulty::Normal},
                          {199, 7, LevelWords::Difficulty::Hard},  {999, 7, LevelWords::Difficulty::Hard}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        useWords(c.level, kLongSubject);
        start(c.level);
        ASSERT_EQ(bMS->words.size(), c.words);
        EXPECT_EQ(bMS->difficulty, c.difficulty);
        AbilityEffects& a = *bMS->aES;
        // The loop below indexes the per-word arrays up to c.words, so a wrong size has to end the
        // test here.
        ASSERT_EQ(a.splitWordsMultiArr.size(), c.words);
        EXPECT_EQ(a.bISMultiArray.size(), c.words);
        EXPECT_EQ(a.wordsRevealed, std::vector<bool>(c.words, false));
        EXPECT_EQ(a.wordsCompleted, std::vector<bool>(c.words, false));

        std::vector<std::string> all;
        for (size_t i = 0; i < c.words; ++i) {
            const auto& pieces = a.splitWordsMultiArr[i];
            std::string joined;
            for (const std::string& p : pieces) joined += p;
            // Pieces keep the data's case; the word is lower-cased.
            EXPECT_EQ(text::toLower(joined), bMS->words[i]);
            // Several piece counts can be allowed for one length, so the test accepts membership
            // instead of one fixed cut. Length is counted in UTF-16 units, not bytes.
            const auto allowed =
                LevelWords::possiblePieceCounts(static_cast<int>(text::length16(joined)), c.difficulty);
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), static_cast<int>(pieces.size())), allowed.end())
                << joined;
            // The ball table already has one slot per piece, but right after a start the slots are
            // still null.
            EXPECT_EQ(a.bISMultiArray[i], std::vector<BubbleItem*>(pieces.size(), nullptr));
            all.insert(all.end(), pieces.begin(), pieces.end());
        }
        // The flat list must keep word order, then piece order. This comparison has to come before
        // the sort below, which destroys that order.
        EXPECT_EQ(bMS->splitWords, all);

        // One ball per piece, each showing its piece.
        std::vector<std::string> labels;
        for (BubbleItem* b : active()) labels.push_back(b->txt->text);
        std::sort(labels.begin(), labels.end());
        std::sort(all.begin(), all.end());
        EXPECT_EQ(labels, all);
    }
}

TEST_F(LevelStartTest, ThePageFileIsLoadedWhenThePageChangesAndKeptOnReplay) {
    // Parses the file directly, bypassing DataHolder, so the expected title cannot come from the
    // held page.
    const auto subjectOf = [&](const std::string& file, size_t k) {
        const auto page = G_Data::fromJsonText(*resources->loadText(file));
        return page->data.at(k).subject;
    };
    // Pages hold 20 levels: 19 is entry 19 of page 0, and 20 is entry 0 of page 1.
    start(19);
    EXPECT_EQ(DataHolder::lastPagePlayed, 0);
    EXPECT_EQ(bMS->titleTMP->text, subjectOf("J_EN/0", 19));
    EXPECT_EQ(bMS->titleBTMP->text, bMS->titleTMP->text);

    // A replay of the same page uses the held data: a mark on it shows.
    DataHolder::gameData->data[19].subject = "held";
    start(19);
    EXPECT_EQ(bMS->titleTMP->text, "held");

    start(20);
    EXPECT_EQ(DataHolder::lastPagePlayed, 1);
    EXPECT_EQ(bMS->titleTMP->text, subjectOf("J_EN/1", 0));

    // A language change drops the held page: the same level then comes from the Greek file.
    DataHolder::DataLight().languageIndex = 1;
    // Level 20 is page 1 in both languages, so the page number alone would not call for a reload;
    // the emptied data does.
    DataHolder::gameData.reset();
    start(20);
    EXPECT_EQ(bMS->titleTMP->text, subjectOf("J_GR/1", 0));
}

TEST_F(LevelStartTest, TheStartResetsThePlayScreenAndRecordsTheLevelToReopen) {
    useWords(42, kLongSubject);
    // Stale text and time are planted so that a start which skipped the reset would fail below.
    bMS->wordDisplay->text = "left over";
    bMS->timer = 12;
    start(42);
    EXPECT_EQ(display(), "");
    EXPECT_NEAR(bMS->timer, 0, 0.05f);  // counted again since the balls dropped
    EXPECT_EQ(DataHolder::DataLight().restoreLevel, 42);
    EXPECT_TRUE(ctx.screen.neverSleep);
    for (Object* bound : bMS->colliders) EXPECT_TRUE(bound->activeSelf());
    EXPECT_FALSE(DataHolder::force_ignore_actions);
    // Nothing of the earlier level stays: every active ball is one of this level's pieces.
    EXPECT_EQ(active().size(), bMS->splitWords.size());
}

TEST_F(LevelStartTest, AbilityButtonsComeInByProgress) {
    struct Case {
        int won;
        bool a, b, c;
    };
    // The win count is also the level started. The cases pin the first button to the first win,
    // but the second only to somewhere from 2 to 10 wins and the third from 11 to 20.
    for (const Case& c : {Case{0, false, false, false}, Case{1, true, false, false}, Case{10, true, true, false},
                          Case{20, true, true, true}}) {
        SCOPED_TRACE("won " + std::to_string(c.won));
        wonLevels(c.won);
        useWords(c.won, kLongSubject);
        start(c.won);
        const bool expected[] = {c.a, c.b, c.c};
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(bMS->abilAnim[i]->object().localScale.x > 0.5f, expected[i]) << "button " << i;
        // The play screen's close takes them out again, ready for the next level.
        bMS->QuitGame();
        // Half a second for the buttons to shrink before their scale is read.
        frames(30);
        for (size_t i = 0; i < 3; ++i) EXPECT_LT(bMS->abilAnim[i]->object().localScale.x, 0.01f);
    }
}

// Returns the parameters of the Lvl_Ended events in log order. Each line must be a JSON object
// with an "event" key: parse throws on a blank line, and a const lookup requires the key to exist.
std::vector<nlohmann::json> levelEvents(const std::filesystem::path& log) {
    std::vector<nlohmann::json> events;
    std::istringstream lines(readFile(log));
    for (std::string line; std::getline(lines, line);) {
        const auto j = nlohmann::json::parse(line);
        if (j["event"] == "Lvl_Ended") events.push_back(j["parameters"]);
    }
    return events;
}

TEST_F(LevelStartTest, LvlEndedWithMinusOneIsSentAtEveryStartUntilTheFirstWin) {
    useWords(0, {"cat", "dog"});
    start(0);
    start(0);
    ASSERT_EQ(levelEvents(analytics->eventLog()).size(), 2u);
    EXPECT_EQ(levelEvents(analytics->eventLog())[1], (nlohmann::json{{"language", 0}, {"level", -1}}));

    spell(0);
    spell(1);
    frames(40);
    ASSERT_FALSE(DataHolder::DataHeavy().levelsAndStarsCompleted.empty());
    // The win was made in language 0, yet it must also silence the -1 event after the switch to
    // language 1.
    DataHolder::DataLight().languageIndex = 1;
    useWords(1, {"cat", "dog"});
    start(1);
    spell(0);
    spell(1);
    frames(40);
    // After the first win no start sends -1; each first win sends its level.
    const auto events = levelEvents(analytics->eventLog());
    // Two starts without a win plus two wins make four; a -1 from start(1) would make five.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[2], (nlohmann::json{{"language", 0}, {"level", 0}}));
    EXPECT_EQ(events[3], (nlohmann::json{{"language", 1}, {"level", 1}}));
}

TEST_F(LevelStartTest, ALevelWhosePageCannotBeReadDoesNotStart) {
    resources->setRoot(dir.path() / "no-content");
    EXPECT_FALSE(AutoPlayer::StartLevel(3));
    // Waits well past the call, so a start that came late would still be caught.
    frames(100);
    EXPECT_FALSE(bMS->isPlaying);
    EXPECT_TRUE(active().empty());
}

}  // namespace
}  // namespace qv::test
