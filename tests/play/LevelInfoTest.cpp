#include <gtest/gtest.h>

#include "platform/core/DateTime.h"
#include "play/LevelInfo.h"
#include "play/PlayFixture.h"
#include "state/PlayerSettings.h"

namespace qv::test {
namespace {

class LevelInfoTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        PlayerSettings::current() = PlayerSettings{};
        info = scene().find("LevelInfo")->get<LevelInfo>();
        ASSERT_NE(info, nullptr);
    }
    void TearDown() override {
        PlayerSettings::current() = PlayerSettings{};
        PlayFixture::TearDown();
    }
    std::string starTime(int stars) const { return info->starTimeTMP.at(static_cast<size_t>(stars - 1))->text; }
    /// Taps every piece of a word but its last.
    void spellAllButLast(size_t word) {
        const auto& pieces = bMS->aES->splitWordsMultiArr.at(word);
        for (size_t i = 0; i + 1 < pieces.size(); ++i) {
            tap(pieces[i]);
            frames(3);
        }
    }
    const std::string& lastPiece(size_t word) const { return bMS->aES->splitWordsMultiArr.at(word).back(); }

    LevelInfo* info = nullptr;
};

// The time left for each star runs to the moment the last word may be spelled: the win comes
// half a second after it, and its whole seconds decide (3 stars to 20 s, 2 to 40, 1 to 90).
TEST(LevelInfoTimes, TimeLeftForEachStarCountsToTheLastWordThatStillEarnsIt) {
    struct Case {
        int stars;
        float timer;
        int left;
    };
    const Case cases[] = {
        {3, 0.f, 21},  {3, 19.6f, 1}, {3, 20.49f, 1}, {3, 20.5f, 0},  {3, 60.f, 0},  {2, 20.5f, 20},
        {2, 40.4f, 1}, {2, 40.5f, 0}, {1, 40.5f, 50}, {1, 90.45f, 1}, {1, 90.5f, 0}, {1, 500.f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stars << " stars at " << c.timer << " s");
        EXPECT_EQ(LevelInfo::secondsLeftFor(c.stars, c.timer), c.left);
    }
}

// What the meter says just before the last word is what the win gives: a tenth of a second
// either side of the three-star limit.
TEST_F(LevelInfoTest, TheStarMeterForetellsTheStarsOfTheWin) {
    PlayerSettings::current().starMeter = true;
    for (const float before : {20.4f, 20.6f}) {
        SCOPED_TRACE(before);
        DataHolder::DataLight().hasRatedGame = true;
        useWords(3, {"cat", "dog"});
        wonLevels(3);
        start(3);
        settle(60);
        spell(0);
        spellAllButLast(1);
        bMS->timer = before - 1.f / 60;  // the tap's frame adds its own
        frames(1);
        ASSERT_TRUE(info->starPanel->activeSelf());
        const bool three = before < 20.5f;
        EXPECT_EQ(starTime(3), three ? "00:01" : "00:00");
        EXPECT_EQ(starTime(2), three ? "00:21" : "00:20");
        EXPECT_EQ(starTime(1), three ? "01:11" : "01:10");
        tap(lastPiece(1));
        frames(60);
        ASSERT_TRUE(bMS->victoryUpdate);
        EXPECT_EQ(bMS->lastResult.stars, three ? 3 : 2);
        bMS->MainMenu();
        frames(60);
    }
}

TEST_F(LevelInfoTest, WordsLeftCountsDownAsWordsAreSpelled) {
    PlayerSettings::current().wordsLeft = true;
    useWords(3, {"cat", "dog", "owl"});
    wonLevels(3);
    start(3);
    settle(60);
    ASSERT_TRUE(info->wordsPanel->activeSelf());
    EXPECT_EQ(info->wordsTMP->text, "3 / 3");
    spell(1);
    frames(1);
    EXPECT_EQ(info->wordsTMP->text, "2 / 3");
    spellAllButLast(0);
    frames(1);
    EXPECT_EQ(info->wordsTMP->text, "2 / 3");  // a word half spelled is still to find
    tap(lastPiece(0));
    frames(1);
    EXPECT_EQ(info->wordsTMP->text, "1 / 3");
}

// Off (the default), neither part is on the play screen; the settings take effect at once.
TEST_F(LevelInfoTest, EachPartShowsOnlyWhileItsSettingIsOn) {
    useWords(3, {"cat", "dog"});
    start(3);
    EXPECT_FALSE(info->wordsPanel->activeSelf());
    EXPECT_FALSE(info->starPanel->activeSelf());
    PlayerSettings::current().starMeter = true;
    frames(1);
    EXPECT_FALSE(info->wordsPanel->activeSelf());
    EXPECT_TRUE(info->starPanel->activeSelf());
    PlayerSettings::current() = PlayerSettings{};
    PlayerSettings::current().wordsLeft = true;
    frames(1);
    EXPECT_TRUE(info->wordsPanel->activeSelf());
    EXPECT_FALSE(info->starPanel->activeSelf());
}

}  // namespace
}  // namespace qv::test
