/*
 * Drives the trailer helper on top of the play fixture's scene, through pointer and key input and
 * through direct calls. SetUp attaches the trailer with target 4 and keeps pointers to its
 * component and its hand, which all the tests share. A test then feeds an input or calls the
 * trailer and, where the effect needs time, advances frames before it reads the hand, the bubble
 * manager or the static DataHolder state.
 */
#include <gtest/gtest.h>

#include "app/TrailerMode.h"
#include "menu/LanguageManager.h"
#include "play/PlayFixture.h"
#include "play/ad_trailer.h"

namespace qv::test {
namespace {

class TrailerTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        Options o;
        o.trailer = 4;  // level index 3
        addTrailer(scene(), o);
        frames(1);
        trailer = scene().find("TrailerCanvas")->get<ad_trailer>();
        ASSERT_NE(trailer, nullptr);
        hand = scene().find("TrailerHand");
    }
    ad_trailer* trailer = nullptr;
    Object* hand = nullptr;
};

TEST_F(TrailerTest, TheHandFollowsThePointerTakesThePoseOnAClickAndEasesBack) {
    input.pointerMoved({120, -300});
    frames(1);
    const Vec3 p = hand->worldPosition();
    // The expected place goes through the game camera, so the hand is checked in world units
    // against a pointer given in screen coordinates.
    const Vec2 expected = bMS->cami->screenToWorld({120, -300});
    EXPECT_NEAR(p.x, expected.x, 1e-4);
    EXPECT_NEAR(p.y, expected.y, 1e-4);
    EXPECT_EQ(p.z, 0);

    input.pointerPressed({120, -300});
    frames(1);
    // Compared exactly, because a press puts the hand in the tap pose within one frame; only the
    // way back is eased.
    EXPECT_EQ(hand->localEuler.z, trailer->tapRotation.z);
    EXPECT_EQ(hand->localScale.x, trailer->tapScale.x);
    input.pointerReleased({120, -300});
    frames(1);  // one frame eases by 4 x dt
    // At 60 frames a second t is about 0.067, so after one frame the hand still has about 93% of
    // its tap rotation.
    const float t = 4.f / 60.f;
    EXPECT_NEAR(hand->localEuler.z, trailer->tapRotation.z * (1 - t), 1e-4);
    EXPECT_NEAR(hand->localScale.x, trailer->tapScale.x + (1 - trailer->tapScale.x) * t, 1e-4);
    // If each frame takes the same share of what is left, 240 frames leave (14/15)^240, far below
    // the 1e-3 tolerance.
    frames(240);
    EXPECT_NEAR(hand->localEuler.z, 0, 1e-3);
    EXPECT_NEAR(hand->localScale.x, 1, 1e-3);
}

TEST_F(TrailerTest, SpaceDuringALevelRestartsAtTheTargetLevelWithFabricatedProgress) {
    useWords(10, {"cat", "dog", "bird", "fish"});
    start(10);
    settle(30);
    const std::vector<BubbleItem*> before = active();
    ASSERT_FALSE(before.empty());
    // The words for level 3 are put in place while level 10 still runs, so finding "lion" later
    // proves that the restart built the target level.
    useWords(3, {"lion", "wolf", "bear", "seal"});
    input.keyPressed(Key::Space);
    frames(1);
    EXPECT_EQ(DataHolder::levelSelected, 3);
    // One entry for each level before the target: index 3 gives three entries of 2, for levels 0
    // to 2.
    EXPECT_EQ(DataHolder::DataHeavy().levelsAndStarsCompleted, (std::vector<int>{2, 2, 2}));
    EXPECT_TRUE(active().empty());  // the old level's balls went with the new start
    frames(90);
    ASSERT_TRUE(bMS->isPlaying);
    EXPECT_EQ(bMS->words.size(), 4u);
    EXPECT_NE(std::find(bMS->words.begin(), bMS->words.end(), "lion"), bMS->words.end());
}

TEST_F(TrailerTest, LevelZeroGivesAnEmptyListAndKeepsTheTutorialFlags) {
    // Seven wins are recorded first, so the empty list below shows that the old progress was
    // replaced and not merely absent.
    wonLevels(7);
    DataHolder::DataLight().tutorialsSeen = {true, true, false, false, false, false};
    useWords(0, {"cat", "dog", "bird", "fish"});
    trailer->InitializeGame(0);
    EXPECT_TRUE(DataHolder::DataHeavy().levelsAndStarsCompleted.empty());
    EXPECT_EQ(DataHolder::DataLight().tutorialsSeen, (std::array<bool, 6>{true, true, false, false, false, false}));
    frames(90);
    EXPECT_TRUE(bMS->isPlaying);
    EXPECT_EQ(DataHolder::levelSelected, 0);
}

TEST_F(TrailerTest, ForcingGreekReloadsEvenWhenGreekIsShown) {
    auto* lMS = scene().find("LanguageManager")->get<LanguageManager>();
    lMS->SetItems("GR");
    ASSERT_EQ(lMS->language, LanguageManager::Language::GR);
    // Greek is already shown, so the language alone could not reveal a reload; the emptied
    // translation data can.
    DataHolder::translationData.reset();  // a reload fills it again
    useWords(0, {"cat", "dog", "bird", "fish"});
    // Index 1 selects Greek and index 0 English, as the two calls below check.
    trailer->forceLanguageIndex = 1;
    ASSERT_TRUE(trailer->callByName("LangChange"));
    EXPECT_EQ(lMS->language, LanguageManager::Language::GR);
    EXPECT_EQ(DataHolder::DataLight().languageIndex, 1);
    ASSERT_TRUE(DataHolder::translationData.has_value());
    EXPECT_FALSE(DataHolder::gameData.has_value());  // the word data of the old language is gone
    trailer->forceLanguageIndex = 0;
    trailer->callByName("LangChange");
    EXPECT_EQ(lMS->language, LanguageManager::Language::EN);
}

}  // namespace
}  // namespace qv::test
