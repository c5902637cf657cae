#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "menu/LanguageManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/SpriteRenderer.h"
#include "play/PlayFixture.h"
#include "play/TutorialManager.h"
#include "popups/PopupControls.h"
#include "state/Texts.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

std::vector<SpriteRenderer*> sprites(Object& o) {
    std::vector<SpriteRenderer*> v;
    if (auto* s = o.get<SpriteRenderer>()) v.push_back(s);
    for (Object* c : o.children())
        for (SpriteRenderer* s : sprites(*c)) v.push_back(s);
    return v;
}

/// A new player: no tutorial seen, no level won; the first level from the game's own word data.
class TutorialTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        DataHolder::DataLight().tutorialsSeen = {};
        tMS = bMS->tMS;
        ASSERT_NE(tMS, nullptr);
    }
    std::string t(TextId id) const { return Text(id); }
    /// The ball the hand points at, if it points at a ball.
    BubbleItem* handBall() const {
        Object* target = tMS->handTarget();
        return target ? target->get<BubbleItem>() : nullptr;
    }
    bool handVisible() const { return tMS->handHolder->activeInHierarchy() && tMS->handShown(); }
    /// Starts the first level and waits for the tutorial's hand (1.3 s after the balls drop).
    void startFirstLevel() {
        start(0);
        frames(80);
        ASSERT_EQ(tMS->tutorialActions, 1);
    }

    TutorialManager* tMS = nullptr;
};

TEST_F(TutorialTest, TheFirstLevelLeadsBallByBallInThreeStepsInBothLanguages) {
    for (const std::string lang : {"EN", "GR"}) {
        SCOPED_TRACE(lang);
        bMS->gMMS->langMS->SetItems(lang);
        DataHolder::DataLight().tutorialsSeen = {};
        start(0);
        // Due, not yet shown: the balls are there but none can be added before the hand shows.
        EXPECT_TRUE(DataHolder::tutorial_action);
        tap(must(t(TutorialManager::TEXT_PIECE1)));
        EXPECT_TRUE(bMS->selectedBubbles.empty());
        frames(80);

        const struct Step {
            TextId piece;
            std::string instruction;
        } steps[] = {
            {TutorialManager::TEXT_PIECE1,
             t(TextId::TutorialStep1) + t(TextId::TutorialPiece1) + t(TextId::TutorialPieceClose)},
            {TutorialManager::TEXT_PIECE2, t(TextId::TutorialStep2) + t(TextId::TutorialPiece2) +
                                               t(TextId::TutorialPieceClose) + t(TextId::TutorialStep2End)},
            {TutorialManager::TEXT_PIECE3, t(TextId::TutorialStep3)},
        };
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const Step& s = steps[i];
            EXPECT_EQ(tMS->tutorialActions, i + 1);
            EXPECT_EQ(tMS->descr->text, s.instruction);
            ASSERT_EQ(handBall(), &must(t(s.piece)));
            EXPECT_TRUE(handVisible());
            // Any other ball, a selected ball and the background are ignored.
            const size_t selected = bMS->selectedBubbles.size();
            for (BubbleItem* other : active())
                if (other->txt->text != t(s.piece) && !other->selfFade) {
                    tap(*other);
                    break;
                }
            if (selected > 0) tap(*bMS->selectedBubbles.back());
            tapBackground();
            EXPECT_EQ(bMS->selectedBubbles.size(), selected);
            tap(t(s.piece));
            frames(3);
        }
        // The third piece ends it: marked seen, the locks off, the hand on its way out.
        EXPECT_TRUE(DataHolder::DataLight().tutorialsSeen[0]);
        EXPECT_EQ(tMS->tutorialActions, 0);
        EXPECT_FALSE(DataHolder::tutorial_action);
        frames(61);
        EXPECT_FALSE(tMS->handHolder->activeSelf());
        EXPECT_TRUE(tMS->gameAnimator->isInState("Hidden"));
        // The pieces were spelled on the way: two of the level's four words are done.
        EXPECT_EQ(std::count(bMS->words.begin(), bMS->words.end(), ""), 2);
        // Play is ordinary again: a tap selects, a second tap takes back.
        BubbleItem& any = *active().front();
        tap(any);
        ASSERT_EQ(bMS->selectedBubbles.size(), 1u);
        tap(any);
        EXPECT_TRUE(bMS->selectedBubbles.empty());
        bMS->QuitGame();
        frames(150);
    }
}

TEST_F(TutorialTest, ANewPlayerOnAnotherLevelPlaysItWithoutTheFirstLevelsHand) {
    // Opened directly, a later level has none of the tutorial's pieces: no hand, no filter.
    start(2);
    frames(80);
    EXPECT_FALSE(DataHolder::tutorial_action);
    EXPECT_EQ(tMS->tutorialActions, 0);
    EXPECT_FALSE(handVisible());
    ASSERT_FALSE(active().empty());
    tap(*active().front());
    EXPECT_EQ(bMS->selectedBubbles.size(), 1u);
    // The first level still brings it.
    bMS->MainMenu();
    frames(120);
    startFirstLevel();
}

TEST_F(TutorialTest, AWinSavesTheFlagAndTheTutorialNeverComesBack) {
    startFirstLevel();
    for (TextId id : {TextId::TutorialPiece1, TextId::TutorialPiece2, TextId::TutorialPiece3}) {
        frames(3);
        tap(t(id));
    }
    for (size_t w = 0; w < bMS->words.size(); ++w)
        if (!bMS->words[w].empty()) spell(w);
    frames(60);
    ASSERT_EQ(DataHolder::DataHeavy().levelsAndStarsCompleted.size(), 1u);
    const auto light = nlohmann::json::parse(readFile(dataPath("GameDataLight.json")));
    EXPECT_EQ(light["tutorialsSeen"][0], true);

    // Replayed with one win, the first level brings A's tutorial, not the first-level one again.
    bMS->ReplayLevel();
    frames(180);
    EXPECT_EQ(tMS->tutorialActions, 0);
    EXPECT_TRUE(DataHolder::tutorial_ability_action);
    EXPECT_EQ(tMS->descr->text, t(TextId::TutorialAbilityA));
}

/// A player who has reached a help's unlock level with every earlier tutorial seen.
class AbilityTutorialTest : public TutorialTest {
protected:
    void reach(int won) {
        wonLevels(won);
        DataHolder::DataLight().tutorialsSeen = {true, won > 1, won > 10, false, false, false};
        useWords(won, {"abcdef", "ghijkl", "mnopqr", "stuvwx"});
    }
    void press(const std::string& name) {
        const auto at = pressByName(scene(), name);
        ASSERT_TRUE(at) << name;
        tapCanvas(*at);
        frames(2);
    }
    int charges(int k) const {
        const SeriaDataLight& l = DataHolder::DataLight();
        return k == 0 ? l.abilityA : k == 1 ? l.abilityB : l.abilityC;
    }
};

TEST_F(AbilityTutorialTest, EachHelpsTutorialPointsAtItsButtonRefusesTheOthersAndEndsWithItsFirstUse) {
    static const char* names[] = {"AbilA", "AbilB", "AbilC"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(names[k]);
        const int won = DataHolder::abunlockLvls[static_cast<size_t>(k)];
        reach(won);
        start(won);
        frames(80);
        ASSERT_TRUE(DataHolder::tutorial_ability_action);
        EXPECT_EQ(tMS->descr->text, t(TutorialManager::abilityText(k)));
        EXPECT_EQ(tMS->handTarget(), &bMS->abilAnim[static_cast<size_t>(k)]->object());
        EXPECT_TRUE(handVisible());
        EXPECT_TRUE(tMS->dim->activeInHierarchy());
        // The field takes no taps and the time stands still.
        const float timer = bMS->timer;
        tap(*active().front());
        frames(30);
        EXPECT_TRUE(bMS->selectedBubbles.empty());
        EXPECT_EQ(bMS->timer, timer);
        // The other unlocked helps are refused.
        for (int other = 0; other < k; ++other) {
            const int before = charges(other);
            press(names[other]);
            EXPECT_EQ(charges(other), before) << names[other];
            EXPECT_TRUE(DataHolder::tutorial_ability_action);
        }
        // Its own use ends it, marks it seen and saves.
        const int before = charges(k);
        press(names[k]);
        EXPECT_EQ(charges(k), before - 1);
        EXPECT_FALSE(DataHolder::tutorial_ability_action);
        EXPECT_FALSE(DataHolder::tutorial_action);
        EXPECT_TRUE(DataHolder::DataLight().tutorialsSeen[static_cast<size_t>(k) + 1]);
        const auto light = nlohmann::json::parse(readFile(dataPath("GameDataLight.json")));
        EXPECT_EQ(light["tutorialsSeen"][k + 1], true);
        // Shown once: the same level again has no tutorial.
        bMS->QuitGame();
        frames(150);
        start(won);
        frames(80);
        EXPECT_FALSE(DataHolder::tutorial_ability_action);
        EXPECT_FALSE(DataHolder::tutorial_action);
        bMS->QuitGame();
        frames(150);
        DataHolder::DataLight().lives = 20;
    }
}

TEST_F(AbilityTutorialTest, OfferedOnlyAtExactlyTheUnlockCount) {
    // One short of B's unlock: no tutorial; replaying an old level at ten wins: B's.
    reach(9);
    start(3);
    frames(80);
    EXPECT_FALSE(DataHolder::tutorial_ability_action);
    bMS->QuitGame();
    frames(150);
    reach(10);
    start(3);
    frames(80);
    EXPECT_TRUE(DataHolder::tutorial_ability_action);
    EXPECT_EQ(tMS->descr->text, t(TextId::TutorialAbilityB));
}

TEST_F(AbilityTutorialTest, WithoutAChargeTheShopOpensAndTheTutorialWaitsForAUse) {
    reach(1);
    DataHolder::DataLight().abilityA = 0;
    start(1);
    frames(80);
    ASSERT_TRUE(DataHolder::tutorial_ability_action);
    press("AbilA");
    EXPECT_TRUE(DataHolder::gamePaused);
    EXPECT_TRUE(DataHolder::tutorial_ability_action);
    EXPECT_FALSE(DataHolder::DataLight().tutorialsSeen[1]);
    // A charge bought, the shop closed: the next press ends it.
    DataHolder::DataLight().abilityA = 5;
    bMS->gMMS->pCS->TrigClose();
    frames(40);
    press("AbilA");
    EXPECT_FALSE(DataHolder::tutorial_ability_action);
    EXPECT_TRUE(DataHolder::DataLight().tutorialsSeen[1]);
}

TEST_F(TutorialTest, LeavingMidTutorialResetsItAndTheNextStartBeginsAtStepOne) {
    startFirstLevel();
    tap(t(TextId::TutorialPiece1));
    ASSERT_EQ(tMS->tutorialActions, 2);
    bMS->PauseGame();
    frames(30);
    bMS->QuitGame();
    frames(5);
    EXPECT_FALSE(DataHolder::tutorial_action);
    EXPECT_FALSE(DataHolder::tutorial_ability_action);
    EXPECT_EQ(tMS->tutorialActions, 0);
    EXPECT_FALSE(tMS->handHolder->activeSelf());
    EXPECT_FALSE(DataHolder::DataLight().tutorialsSeen[0]);
    frames(150);
    // The back key works on the map again: it closes the loss popup, then opens the quit popup.
    EXPECT_EQ(bMS->gMMS->pCS->currentPopup(), "Loss");
    input.backPressed();
    frames(20);
    EXPECT_EQ(bMS->gMMS->pCS->currentPopup(), "Idle");
    input.backPressed();
    frames(20);
    EXPECT_EQ(bMS->gMMS->pCS->currentPopup(), "Quit");
    bMS->gMMS->pCS->TrigClose();
    frames(30);

    startFirstLevel();
    EXPECT_EQ(tMS->descr->text, t(TextId::TutorialStep1) + t(TextId::TutorialPiece1) + t(TextId::TutorialPieceClose));
    EXPECT_EQ(handBall(), &must(t(TextId::TutorialPiece1)));
    tap(t(TextId::TutorialPiece1));  // the filter expects the first piece again
    EXPECT_EQ(bMS->selectedBubbles.size(), 1u);
    EXPECT_EQ(handBall(), &must(t(TextId::TutorialPiece2)));
}

TEST_F(TutorialTest, TheHintsPointAtTheFirstLevelAndAtTheVictoryPanelsWayOn) {
    PopupControls& pc = *bMS->gMMS->pCS;
    // Nothing shows: taking the hint away does nothing at all.
    tMS->PreTutorialCompleted();
    frames(2);
    EXPECT_TRUE(tMS->handSprite->isInState("Hidden"));
    EXPECT_FALSE(tMS->isInvoking("DelayedHandDeActivation"));

    DataHolder::DataLight().hasAcceptedOneShotPP = false;
    pc.ActionAcceptOneShotPP();
    frames(120);  // the map's page is drawn and takes input
    Object& level0 = *scene().find("Level0");
    EXPECT_EQ(tMS->handTarget(), level0.parent());
    EXPECT_TRUE(handVisible());
    for (auto* s : sprites(*tMS->handHolder)) EXPECT_EQ(s->sortingOrder, 9);
    bMS->gMMS->Play(0);  // the first level's button
    frames(70);
    EXPECT_FALSE(tMS->handShown());
    EXPECT_FALSE(tMS->handHolder->activeSelf());

    // After the first win: on the victory panel, above it, until the panel is left.
    frames(120);
    ASSERT_EQ(tMS->tutorialActions, 1);
    for (TextId id : {TextId::TutorialPiece1, TextId::TutorialPiece2, TextId::TutorialPiece3}) {
        frames(3);
        tap(t(id));
    }
    for (size_t w = 0; w < bMS->words.size(); ++w)
        if (!bMS->words[w].empty()) spell(w);
    frames(60);
    ASSERT_TRUE(bMS->victoryUpdate);
    EXPECT_EQ(tMS->handTarget(), scene().find("NextLevel")->parent());
    EXPECT_TRUE(handVisible());
    for (auto* s : sprites(*tMS->handHolder)) EXPECT_EQ(s->sortingOrder, 12);
    bMS->NextLevel();
    frames(70);
    EXPECT_FALSE(tMS->handHolder->activeSelf());
}

/// Saves written by the game before it had tutorials: three wins, every tutorial flag unset.
class OldSaveTest : public GameFixture {};

TEST_F(OldSaveTest, ASaveFromBeforeTheTutorialsKeepsPlayingWithoutThem) {
    const fs::path from = fs::path(QV_SOURCE_DIR) / "tests/play/data/save-3-wins";
    fs::create_directories(dir.path() / "data");
    for (const char* f : {"GameDataLight.json", "GameDataHeavy.json", "prefs.json"})
        fs::copy_file(from / f, dataPath(f));
    const auto keysBefore = nlohmann::json::parse(readFile(dataPath("GameDataLight.json")));
    ASSERT_EQ(keysBefore["tutorialsSeen"], nlohmann::json::array({false, false, false, false, false, false}));
    restart();
    SilentAudioOut out;
    ctx.audio = &out;
    engine->loadScene("MainMenu");
    frames(1);
    // Three wins: the first-level tutorial and A's (unlocked at one win) are long past; B's and
    // C's are still to come.
    EXPECT_EQ(DataHolder::DataLight().tutorialsSeen, (std::array<bool, 6>{true, true, false, false, false, false}));

    AutoPlayer::StartLevel(3);
    frames(90 + 80);
    BubbleManager* bMS = DataHolder::bMS;
    ASSERT_TRUE(bMS->isPlaying);
    EXPECT_FALSE(DataHolder::tutorial_action);
    EXPECT_FALSE(DataHolder::tutorial_ability_action);
    // Any ball can be tapped.
    BubbleItem* b = bMS->bIS.front();
    const Vec3 w = b->object().worldPosition();
    const Vec2 at = bMS->cami->worldToCanvas({w.x, w.y});
    input.pointerPressed(at);
    input.pointerReleased(at);
    frames(1);
    EXPECT_EQ(bMS->selectedBubbles.size(), 1u);

    // The flags are written with the next save, under the keys the file always had.
    DataHolder::SaveLightData(false);
    const auto after = nlohmann::json::parse(readFile(dataPath("GameDataLight.json")));
    EXPECT_EQ(after["tutorialsSeen"], nlohmann::json::array({true, true, false, false, false, false}));
    std::vector<std::string> before, now;
    for (auto& [k, v] : keysBefore.items()) before.push_back(k);
    for (auto& [k, v] : after.items()) now.push_back(k);
    EXPECT_EQ(now, before);
}

TEST(TutorialRuleTest, WinsMarkTheTutorialsLongPastByTheCreationRule) {
    struct Case {
        int won;
        std::array<bool, 6> seen;
    };
    for (const Case& c :
         {Case{0, {}}, Case{1, {true, false, false, false, false, false}},
          Case{2, {true, true, false, false, false, false}}, Case{10, {true, true, false, false, false, false}},
          Case{11, {true, true, true, false, false, false}}, Case{21, {true, true, true, true, false, false}}}) {
        SeriaDataLight light;
        EXPECT_EQ(TutorialManager::MarkTutorialsPast(light, c.won), c.won > 0) << c.won;
        EXPECT_EQ(light.tutorialsSeen, c.seen) << c.won;
        EXPECT_FALSE(TutorialManager::MarkTutorialsPast(light, c.won));  // nothing new the second time
    }
}

}  // namespace
}  // namespace qv::test
