/*
 * Plays levels in the real main scene and checks what the player would see, hear and keep. A test
 * usually sets the words, starts the level, lets the balls settle and then taps them by label; the
 * order matters, since a level takes its words when it starts and a tap aims at the ball's current
 * position. The results are read from the bubble manager, the shared player data, the sound log
 * and the saved JSON files. Time moves through frames() at 60 frames a second, and a tap uses up
 * one frame itself, which the exact frame counts below include.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "platform/anim/Animator.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/EventSystem.h"
#include "play/PlayFixture.h"
#include "popups/PopupControls.h"

namespace qv::test {
namespace {

// Adds a ready-made level and short readers for the selection. The labels come back in the order
// they were tapped, spelled as on the balls.
class PlayLoopTest : public PlayFixture {
protected:
    /// Level 120 with "abcdefghi" (abc def ghi) and "xyz", settled.
    void threePieceLevel() {
        // Index 120 falls in the Normal range, where nine letters are cut in three; at Easy the
        // word would give only two balls. With the uncut "xyz" the field holds four balls.
        useWords(120, {"abcdefghi", "xyz"});
        start(120);
        settle();
    }
    std::vector<std::string> selection() const {
        std::vector<std::string> v;
        for (BubbleItem* b : bMS->selectedBubbles) v.push_back(b->txt->text);
        return v;
    }
    float backspaceAlpha() const { return bMS->backspaceCG->alpha; }
};

TEST_F(PlayLoopTest, TappingTheSecondOfThreeTakesItAndTheThirdBack) {
    threePieceLevel();
    tap("abc");
    EXPECT_FLOAT_EQ(backspaceAlpha(), 1.f);
    tap("def");
    tap("xyz");
    EXPECT_EQ(display(), "abcdefxyz");  // spells nothing: stays as it is
    EXPECT_EQ(selection(), (std::vector<std::string>{"abc", "def", "xyz"}));
    // Clearing the log here leaves out the three selection sounds, so the volume check sees only
    // the take-back: a single sound at 0.2, although two pieces are released.
    out.clearLog();
    tap("def");
    EXPECT_EQ(selection(), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(display(), "abc");
    EXPECT_EQ(must("def").isHighlighted, -1);
    EXPECT_EQ(must("xyz").isHighlighted, -1);
    EXPECT_NE(must("abc").isHighlighted, -1);
    EXPECT_EQ(volumes(12), std::vector<float>({0.2f}));
    tap("abc");
    EXPECT_TRUE(selection().empty());
    EXPECT_FLOAT_EQ(backspaceAlpha(), 0.f);
}

TEST_F(PlayLoopTest, BackspaceTakesTheLastPieceBackAlsoWhilePaused) {
    threePieceLevel();
    tap("abc");
    tap("xyz");
    // The flag is set directly, without opening the pause popup, so the Backspace button stays
    // within reach of the tap.
    DataHolder::gamePaused = true;
    const auto at = pressByName(scene(), "Backspace");
    ASSERT_TRUE(at);
    tapCanvas(*at);
    EXPECT_EQ(selection(), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(display(), "abc");
    tapCanvas(*at);
    tapCanvas(*at);  // nothing left: nothing happens
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(display(), "");
    EXPECT_FLOAT_EQ(backspaceAlpha(), 0.f);
    // The log has run since the scene was loaded: two selections and two take-backs make four, and
    // the third press on an empty selection adds nothing.
    EXPECT_EQ(played(12), 2u + 2u);  // two selections, two take-backs
}

TEST_F(PlayLoopTest, TheFoundWordFlashesAndATapDuringTheFlashEndsItFirst) {
    useWords(120, {"abcdefghi", "xyz", "uvw"});
    start(120);
    settle();
    tap("xyz");
    // A found word is replaced by an empty string, not removed, so the remaining words keep their
    // index and still line up with their pieces in splitWordsMultiArr.
    EXPECT_EQ(std::count(bMS->words.begin(), bMS->words.end(), ""), 1);
    EXPECT_EQ(std::count(bMS->words.begin(), bMS->words.end(), "xyz"), 0);
    EXPECT_TRUE(bMS->tempWordCompletion);
    EXPECT_EQ(display(), "xyz");
    // The display takes the found word's colour and starts fading in the same frame.
    EXPECT_NEAR(bMS->wordDisplay->color.g, bMS->wordCompletionColor.g, 0.01f);
    EXPECT_GT(bMS->wordDisplay->color.a, 0.98f);
    EXPECT_FLOAT_EQ(backspaceAlpha(), 0.f);
    frames(10);
    EXPECT_LT(bMS->wordDisplay->color.a, 0.6f);

    // The new piece must start a display of its own; if the flash were not ended first, "abc"
    // would be mixed with the fading "xyz" and its colour.
    tap("abc");
    EXPECT_FALSE(bMS->tempWordCompletion);
    EXPECT_EQ(display(), "abc");
    EXPECT_EQ(bMS->wordDisplay->color, bMS->wordCompletionDefColor);

    // Left alone, the flash ends by itself after 1/0.6 s.
    tap("def");
    tap("ghi");
    EXPECT_TRUE(bMS->tempWordCompletion);
    // 1/0.6 s is 100 frames. The tap on "ghi" already ran one, so after 98 more the flash is at
    // frame 99 and still on; two more take it past the end.
    frames(98);
    EXPECT_TRUE(bMS->tempWordCompletion);
    frames(2);
    EXPECT_FALSE(bMS->tempWordCompletion);
    EXPECT_EQ(display(), "");
    EXPECT_EQ(bMS->wordDisplay->color, bMS->wordCompletionDefColor);
}

TEST_F(PlayLoopTest, TheFirstOccurrenceOfADuplicateWordIsSpelledFirstAndCapitalsStillMatch) {
    useWords(0, {"cat", "Paris", "cat"});
    start(0);
    settle();
    ASSERT_EQ(bMS->words.size(), 3u);
    // A level starts at a random place in the word list, so the position of the first "cat" has to
    // be looked up. The list is shorter than the four words Easy asks for, so all three are in
    // play, with two balls labelled "cat".
    const auto first = std::find(bMS->words.begin(), bMS->words.end(), "cat") - bMS->words.begin();
    tap("cat");
    EXPECT_EQ(bMS->words[static_cast<size_t>(first)], "");
    EXPECT_EQ(std::count(bMS->words.begin(), bMS->words.end(), "cat"), 1);
    // "Paris" is cut Par + is at Easy: the ball shows the capital, the word is matched in lower case.
    frames(20);
    tap("Par");
    tap("is");
    EXPECT_EQ(display(), "Paris");
    EXPECT_EQ(std::count(bMS->words.begin(), bMS->words.end(), "paris"), 0);
}

TEST_F(PlayLoopTest, ATapOnTheBackgroundDropsTheSelectionButNotDuringATutorial) {
    threePieceLevel();
    out.clearLog();
    tapBackground();  // nothing selected: no sound
    EXPECT_EQ(played(12), 0u);
    tap("abc");
    tap("def");
    // While this flag is set, the background tap must leave both pieces selected; the same tap
    // after it is cleared drops them.
    DataHolder::tutorial_action = true;
    tapBackground();
    EXPECT_EQ(selection().size(), 2u);
    DataHolder::tutorial_action = false;
    tapBackground();
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(display(), "");
    EXPECT_EQ(must("abc").isHighlighted, -1);
    // Two selections at 0.4 each and one drop at 0.2 for both pieces together. The tap blocked by
    // the tutorial flag made no sound, or there would be a fourth entry.
    EXPECT_EQ(volumes(12), std::vector<float>({0.4f, 0.4f, 0.2f}));

    // A tap outside the field (on the play screen's panels) reaches neither balls nor background.
    tap("abc");
    tapCanvas({0, 690});  // the word display
    EXPECT_EQ(selection().size(), 1u);
}

TEST_F(PlayLoopTest, TheTimerAndTapsStopWhilePausedOrWhileAnAbilityTutorialShows) {
    threePieceLevel();
    const float t0 = bMS->timer;
    // The clock counts the 150 settling frames, 2.5 s, but not the 90 frames of the entrance that
    // start() runs before them.
    EXPECT_NEAR(t0, 150.f / 60, 1e-3f);
    // The flags are tried one at a time through their addresses, and each is cleared before the
    // next, so each must stop the clock and the taps by itself.
    for (bool* flag : {&DataHolder::gamePaused, &DataHolder::tutorial_ability_action}) {
        *flag = true;
        frames(60);
        tap("abc");
        EXPECT_NEAR(bMS->timer, t0, 1e-5f);
        EXPECT_TRUE(selection().empty());
        *flag = false;
    }
    // The first-level tutorial does not stop the clock.
    DataHolder::tutorial_action = true;
    frames(60);
    EXPECT_NEAR(bMS->timer, t0 + 1, 1e-3f);
}

TEST_F(PlayLoopTest, StarsAndCoinsOfAWinFollowTheTable) {
    struct Row {
        int seconds;
        int firstCoins, repeatCoins, stars;
    };
    // Pairs such as 20 and 21, 40 and 41, 90 and 91 sit on either side of the star limits. Coins
    // follow steps of their own: 20 s and 21 s both pay 14 on a first win, while the stars fall
    // from 3 to 2.
    const Row rows[] = {{0, 15, 7, 3},  {10, 15, 7, 3}, {20, 14, 6, 3}, {21, 14, 6, 2}, {30, 12, 6, 2},
                        {40, 11, 5, 2}, {41, 11, 5, 1}, {50, 10, 4, 1}, {70, 8, 3, 1},  {80, 6, 3, 1},
                        {90, 5, 2, 1},  {91, 5, 2, 0},  {600, 5, 2, 0}};
    for (const Row& r : rows) {
        EXPECT_EQ(BubbleManager::coinsFor(r.seconds, true), r.firstCoins) << r.seconds;
        EXPECT_EQ(BubbleManager::coinsFor(r.seconds, false), r.repeatCoins) << r.seconds;
        EXPECT_EQ(BubbleManager::starsFor(r.seconds), r.stars) << r.seconds;
    }
}

TEST_F(PlayLoopTest, AWinRecordsProgressCoinsAndTheBestStarsAndSavesBothFiles) {
    // The level is 0-based, and won and wonStars describe the progress before it. The result's
    // coins differ from those credited: a repeat at 50 s reports 4 but adds none to the balance.
    // The stored stars are the best so far and at least 1, so a first win at 95 s shows 0 and
    // keeps 1. The level to restore is the next one, held at 999 for the last.
    struct Case {
        const char* name;
        int level, won, wonStars;
        float timer;
        int stars, coins, credited, stored, restore;
    };
    const Case cases[] = {
        {"first at 20.9 s", 0, 0, 0, 20.9f, 3, 14, 14, 3, 1},
        {"first at 21.0 s", 0, 0, 0, 21.0f, 2, 14, 14, 2, 1},
        {"repeat at 50 s keeps the best", 2, 5, 3, 50.f, 1, 4, 0, 3, 3},
        {"repeat improves the stars", 2, 5, 1, 9.f, 3, 7, 0, 3, 3},
        {"first over 90 s stores 1 star", 5, 5, 3, 95.f, 0, 5, 5, 1, 6},
        {"the last level reopens on itself", 999, 999, 3, 5.f, 3, 15, 15, 3, 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the whole progress list, so the win recorded by the row before does not carry
        // over.
        wonLevels(c.won, c.wonStars);
        DataHolder::DataLight().coins = 100;
        // Today's missions are paid already: only the level's coins move.
        SeriaDataLight& l = DataHolder::DataLight();
        l.missionAClaimed = l.missionBClaimed = l.missionCClaimed = l.missionDClaimed = true;
        const int ads = DataHolder::forceAdCounter;
        useWords(c.level, {"cat", "dog"});
        start(c.level);
        settle(60);
        spell(0);
        // Tapped directly because spell() would run three more frames after the tap and upset the
        // count below.
        tap(bMS->aES->splitWordsMultiArr[1][0]);
        // Stop the clock at the moment of the last word; the win comes 0.5 s later.
        DataHolder::gamePaused = true;
        // With the game paused the clock keeps this value until the win reads it, while the win's
        // own delay runs on. The value is cut to whole seconds: 20.9 counts as 20 and earns 3
        // stars, 21.0 earns 2.
        bMS->timer = c.timer;
        // The last tap ran one frame, so these 29 bring the total to 30, or 0.5 s, with the level
        // still running; the next two carry it past the delay.
        frames(29);
        EXPECT_TRUE(bMS->isPlaying);
        frames(2);
        ASSERT_FALSE(bMS->isPlaying);
        DataHolder::gamePaused = false;

        EXPECT_TRUE(bMS->victoryUpdate);
        EXPECT_EQ(DataHolder::forceAdCounter, ads + 1);
        EXPECT_EQ(bMS->lastResult.stars, c.stars);
        EXPECT_EQ(bMS->lastResult.coins, c.coins);
        EXPECT_EQ(DataHolder::DataLight().coins, 100 + c.credited);
        const auto& list = DataHolder::DataHeavy().levelsAndStarsCompleted;
        // A repeat leaves the length alone, and a first win adds one entry: level 2 with 5 won
        // stays at 5, level 5 with 5 won grows to 6.
        ASSERT_EQ(list.size(), static_cast<size_t>(std::max(c.won, c.level + 1)));
        EXPECT_EQ(list[static_cast<size_t>(c.level)], c.stored);
        EXPECT_EQ(DataHolder::DataLight().restoreLevel, c.restore);
        // Both files are read back from disk, so changing the data in memory without saving it
        // would fail here.
        const auto heavy = nlohmann::json::parse(readFile(dataPath("GameDataHeavy.json")));
        EXPECT_EQ(heavy["levelsAndStarsCompleted"].get<std::vector<int>>(), list);
        const auto light = nlohmann::json::parse(readFile(dataPath("GameDataLight.json")));
        EXPECT_EQ(light["coins"], 100 + c.credited);
        EXPECT_EQ(light["restoreLevel"], c.restore);
        EXPECT_TRUE(bMS->resultPanel->activeSelf());
    }
}

TEST_F(PlayLoopTest, AWholeLevelIsWonByTapsOnTheBallsRealPositions) {
    start(0);  // the shipped first level, "Pets"
    settle();
    ASSERT_EQ(bMS->words.size(), 4u);
    // Found words are blanked in place, so the size stays at 4 during the loop and index w still
    // names the word whose pieces are being tapped.
    for (size_t w = 0; w < bMS->words.size(); ++w) {
        for (const std::string& piece : bMS->aES->splitWordsMultiArr[w]) {
            // The position is read again for each piece, because the balls can move once others
            // have gone.
            const Vec2 at = canvasOf(must(piece));
            // The ball is where a player sees it: inside the field, under no panel.
            ASSERT_EQ(EventSystem::find(scene())->raycast(at), nullptr) << piece;
            tapCanvas(at);
            frames(4);
        }
        EXPECT_EQ(bMS->words[w], "") << w;
    }
    frames(30);  // the win comes 0.5 s after the last word
    EXPECT_FALSE(bMS->isPlaying);
    EXPECT_TRUE(bMS->victoryUpdate);
    EXPECT_EQ(DataHolder::DataHeavy().levelsAndStarsCompleted, std::vector<int>({3}));
    // The level's 15 coins and the daily mission of a win within 20 s.
    EXPECT_EQ(DataHolder::DataLight().coins, SeriaDataLight::creationDefaults(clock.now()).coins + 15 + 10);
    EXPECT_TRUE(DataHolder::DataLight().missionBClaimed);
    EXPECT_EQ(played(16), 1u);
    // The play screen closes; the rays of the win turn while it is up.
    const float left = bMS->effectRadialLeft->localEuler.z, right = bMS->effectsRadialRight->localEuler.z;
    // At 10 degrees a second, 130 frames turn the two effects by about 21.7 degrees in opposite
    // directions. The same wait gives the play screen time to shrink away and the balls to be
    // switched off.
    frames(130);
    EXPECT_NEAR(bMS->effectRadialLeft->localEuler.z - left, 10 * 130 / 60.f, 1e-2f);
    EXPECT_NEAR(bMS->effectsRadialRight->localEuler.z - right, -10 * 130 / 60.f, 1e-2f);
    EXPECT_LT(bMS->gMMS->gameAnim->object().localScale.x, 0.01f);
    EXPECT_TRUE(active().empty());
}

TEST_F(PlayLoopTest, TheBackKeyPausesAndQuittingLeavesTheLevelWithoutResultOnlyOnce) {
    // With three levels won, index 3 would be a first win, so a list that still has three entries
    // afterwards shows that quitting recorded nothing.
    wonLevels(3);
    DataHolder::DataLight().coins = 40;
    useWords(3, {"cat", "dog"});
    start(3);
    settle(30);
    tap("cat");
    input.backPressed();
    frames(30);
    EXPECT_TRUE(bMS->isPlaying);
    EXPECT_TRUE(DataHolder::gamePaused);
    ASSERT_EQ(bMS->gMMS->pCS->currentPopup(), "Pause");
    tapCanvas(*pressByName(scene(), "QuitGame"));
    frames(1);
    EXPECT_FALSE(bMS->isPlaying);
    EXPECT_FALSE(DataHolder::gamePaused);
    EXPECT_FALSE(bMS->victoryUpdate);
    EXPECT_TRUE(bMS->gMMS->inMM);
    EXPECT_EQ(DataHolder::DataHeavy().levelsAndStarsCompleted.size(), 3u);
    const auto light = nlohmann::json::parse(readFile(dataPath("GameDataLight.json")));
    EXPECT_EQ(light["coins"], 40);
    EXPECT_EQ(light["lives"], 19);  // a level given up costs a life
    for (Object* bound : bMS->colliders) EXPECT_FALSE(bound->activeSelf());
    // Waits until the delayed removal of the balls has run. If that call is pending after the
    // second quit, only the second quit can have scheduled it.
    frames(125);
    EXPECT_TRUE(active().empty());
    // A second quit finds no level running: nothing is closed, cleared or charged again.
    bMS->QuitGame();
    EXPECT_FALSE(bMS->isInvoking("DelayedBallDeActivation"));
    EXPECT_EQ(DataHolder::DataLight().lives, 19);
}

TEST_F(PlayLoopTest, QuittingWhileTheWinIsPendingRecordsNoWin) {
    useWords(3, {"ab", "cd", "ef", "gh"});
    wonLevels(3);
    start(3);
    settle();
    // Four two-letter words make one ball each. The last spell() runs four frames in all, well
    // short of the 30 frames before the win, so the win is still pending at the check that
    // follows.
    for (size_t w = 0; w < 4; ++w) spell(w);
    ASSERT_TRUE(bMS->isInvoking("Victory"));  // the win waits for the balls' dissolve
    const int lives = DataHolder::DataLight().lives;
    // Called directly instead of tapped, so no frame passes between the check above and the quit.
    bMS->PauseGame();
    bMS->QuitGame();
    // One second is twice the win's delay, so a win that the quit had failed to cancel would have
    // shown up by now. The life is charged even though every word was found.
    frames(60);
    EXPECT_FALSE(bMS->victoryUpdate);
    EXPECT_EQ(DataHolder::DataHeavy().levelsAndStarsCompleted.size(), 3u);
    EXPECT_EQ(DataHolder::DataLight().lives, lives - 1);
}

TEST_F(PlayLoopTest, TheReportTellsAScriptWhereToTap) {
    useWords(120, {"abcdefghi", "xyz"});
    start(120);
    settle();
    const auto report = nlohmann::json::parse(buildReport(*engine));
    // The report counts levels from 1, while start() takes an index from 0.
    EXPECT_EQ(report["level"], 121);
    EXPECT_EQ(report["subject"], "Test");
    EXPECT_EQ(report["playing"], true);
    ASSERT_EQ(report["balls"].size(), 4u);
    // Script coordinates: origin top-left, y down. Each ball is selected where the report puts
    // it, then taken back; "xyz" spells its word at once.
    for (const auto& b : report["balls"]) {
        // Turns the report's coordinates back into canvas ones, with the origin in the centre and
        // y up: (540, 960) becomes (0, 0), and (540, 270) becomes (0, 690).
        const Vec2 at{b["x"].get<float>() - 540, 960 - b["y"].get<float>()};
        tapCanvas(at);
        if (b["label"] == "xyz") continue;
        ASSERT_EQ(selection(), std::vector<std::string>({b["label"].get<std::string>()}));
        tapCanvas(at);
        EXPECT_TRUE(selection().empty());
    }
    // The first report is a snapshot from before the taps, so a new one is needed to see the blank
    // left by "xyz".
    const auto after = nlohmann::json::parse(buildReport(*engine));
    EXPECT_EQ(std::count(after["words"].begin(), after["words"].end(), ""), 1);
}

TEST_F(PlayLoopTest, TheBuiltInPlayerWinsLevelsInOrderFromTheProgress) {
    wonLevels(2);
    std::FILE* log = std::tmpfile();
    AutoPlayer player(*engine, input, 3, log);
    // Caps the run at 20000 frames, about 333 s of play, so that a player making no progress fails
    // the test instead of hanging it.
    int guard = 0;
    while (player.beforeFrame() && ++guard < 20000) frames(1);
    EXPECT_FALSE(player.stuck());
    EXPECT_EQ(player.levelsWon(), 3);
    EXPECT_EQ(DataHolder::DataHeavy().levelsAndStarsCompleted.size(), 5u);
    std::rewind(log);
    char line[128];
    for (int level = 3; level <= 5; ++level) {
        ASSERT_TRUE(std::fgets(line, sizeof line, log));
        int n = 0, stars = 0, coins = 0;
        float seconds = 0;
        // sscanf returns how many values it filled, so anything but 4 means that the line has
        // another format. The stars and coins are then worked out again from the printed seconds,
        // at the first-win rate because each level is new.
        ASSERT_EQ(std::sscanf(line, "level %d: %f s, %d stars, %d coins", &n, &seconds, &stars, &coins), 4) << line;
        EXPECT_EQ(n, level);
        EXPECT_EQ(stars, BubbleManager::starsFor(static_cast<int>(seconds)));
        EXPECT_EQ(coins, BubbleManager::coinsFor(static_cast<int>(seconds), true));
    }
    std::fclose(log);
}

}  // namespace
}  // namespace qv::test
