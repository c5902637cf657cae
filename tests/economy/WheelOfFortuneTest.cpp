#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "economy/MissionManager.h"
#include "economy/WheelOfFortune.h"
#include "menu/MapFixture.h"
#include "platform/anim/Animator.h"
#include "platform/audio/PitchReader.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ParticleEmitter.h"
#include "popups/PopupControls.h"
#include "services/AdManager.h"

namespace qv {
namespace {

/// The wheel on the whole main scene, opened by itself as on a new day.
class WheelTest : public test::MapFixture {
protected:
    WheelOfFortune& wheel() { return *gm().wOFS; }
    SeriaDataLight& light() { return DataHolder::DataLight(); }
    void openWheel(int completed) {
        wheelDue = true;
        openMap(completed, 0);
        settle();
        ASSERT_EQ(gm().pCS->currentPopup(), "WOF");
    }
    /// Frames until the running spin has paid; the number of frames it took.
    int turn() {
        int n = 0;
        while (wheel().isSpinning && n < 2000) {
            frames(1);
            ++n;
        }
        return n;
    }
    /// A spin from a standing wheel, decided and paid at once (the frame update run directly).
    void quickSpin() {
        wheel().timesSpinned = 0;
        wheel().Spin(true);
        for (int i = 0; i < 5000 && wheel().isSpinning; ++i) wheel().CustomUpdate();
    }
    size_t turningStarts() const {
        size_t n = 0;
        for (const PlayRecord& r : out.log()) n += r.kind == PlayRecord::Kind::Play && r.source == "wheel";
        return n;
    }
};

TEST_F(WheelTest, TheSideIsDecidedByTheTargetAngleWithTheWrapAroundPayingAsSideZero) {
    openWheel(3);
    const struct {
        float total;
        int side;
    } rows[] = {
        {-720, 8},       // remainder 0: (0 + 2.2 + 360) / 45 floors to 8, within preStop of a turn
        {-722.2f, 8},    // exactly preStop short of it still wraps round
        {-722.3f, 7},    // the last side
        {-360 - 45, 7},  //
        {-360 - 44, 7},  //
        {-360 - 47.3f, 6}, {-540, 4}, {-900 + 1, 4},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.total);
        EXPECT_EQ(wheel().SideFor(r.total), r.side);
    }
    wheel().sideToSpinTo = 8;
    EXPECT_EQ(wheel().PrizeSide(), 0);
}

TEST_F(WheelTest, ASpinStopsOnItsDecidedSideAndPaysIt) {
    openWheel(30);
    light().coins = 100;
    out.clearLog();
    press("Spin");
    EXPECT_TRUE(wheel().isSpinning);
    EXPECT_FALSE(wheel().noThanks->activeSelf());
    EXPECT_FALSE(wheel().spinButton->interactable);
    EXPECT_EQ(played(0), 1u);
    EXPECT_EQ(turningStarts(), 1u);
    const float total = wheel().totalDegrees;
    EXPECT_LE(total, -540.f + 360.f);
    EXPECT_GE(total, -900.f);

    // The back key does nothing while it spins.
    input.backPressed();
    frames(1);
    EXPECT_EQ(gm().pCS->currentPopup(), "WOF");

    const int frameCount = turn();
    EXPECT_GT(frameCount, 200);  // a smooth run of seconds, not a jump
    const float stop = wheel().target->localEuler.z;
    EXPECT_LE(stop, total + wheel().preStop);
    EXPECT_GT(stop, total + wheel().preStop - 0.1f);
    // The side under the pointer at the stop is the side decided at the spin.
    EXPECT_EQ(wheel().SideFor(stop - wheel().preStop) % 8, wheel().PrizeSide());
    const int side = wheel().PrizeSide();
    const int coins = WheelOfFortune::kSideCoins[static_cast<size_t>(side)];
    if (coins > 0) {
        EXPECT_EQ(light().coins, 100 + coins);
        EXPECT_EQ(wheel().ps_Coins->burstCount, coins);
        EXPECT_EQ(wheel().ps_Coins->object().parent(), wheel().itemsParent->children()[static_cast<size_t>(side)]);
        EXPECT_TRUE(wheel().ps_Coins->isAlive());
    }
    EXPECT_EQ(light().WOFTimeStamp, DataHolder::now().format());
    EXPECT_NE(test::readFile(dataPath("GameDataLight.json")).find(light().WOFTimeStamp), std::string::npos);
    EXPECT_EQ(wheel().spinButtonTMP->text, "Collect");
    EXPECT_TRUE(wheel().spinButton->interactable);
    frames(40);
    EXPECT_TRUE(shown(wheel().adButtonAnim));
    EXPECT_FALSE(out.findSource("wheel")->isPlaying());
}

TEST_F(WheelTest, WithOneWonLevelAnAbilitySideNeverWinsExceptTheWrapAroundWhichPaysA) {
    openWheel(1);
    // Every travel from a standing wheel at 0: an ability side is shifted 45 degrees to the next
    // coin side; only the wrap-around (computed 8) keeps paying an ability.
    std::set<int> sides;
    for (float r = 540; r <= 900; r += 0.25f) {
        wheel().timesSpinned = 0;
        wheel().target->localEuler.z = 0;
        wheel().StartSpin(r, true);
        wheel().isSpinning = false;
        const int drawn = wheel().SideFor(-r);
        sides.insert(wheel().sideToSpinTo);
        if (drawn == 8 || drawn % 2 == 1) {
            EXPECT_EQ(wheel().sideToSpinTo, drawn) << r;
            EXPECT_FLOAT_EQ(wheel().totalDegrees, -r);
        } else {
            EXPECT_EQ(wheel().sideToSpinTo % 2, 1) << r;
            EXPECT_FLOAT_EQ(wheel().totalDegrees, -r + 45) << r;
        }
    }
    EXPECT_EQ(sides, (std::set<int>{1, 3, 5, 7, 8}));

    // Angle 0 and r = 720: side 8, paid as side 0 with ability A.
    const int a = light().abilityA, b = light().abilityB;
    wheel().timesSpinned = 0;
    wheel().target->localEuler.z = 0;
    wheel().StartSpin(720, true);
    EXPECT_FLOAT_EQ(wheel().totalDegrees, -720);
    EXPECT_EQ(wheel().sideToSpinTo, 8);
    turn();
    EXPECT_EQ(light().abilityA, a + 1);
    EXPECT_EQ(light().abilityB, b);
    EXPECT_EQ(wheel().lastGiftID, 0);
    EXPECT_EQ(wheel().abilityBoosterAnims[0]->object().parent(), wheel().itemsParent->children()[0]);
}

TEST_F(WheelTest, AbilityPrizesFollowTheUnlockedAbilities) {
    const struct {
        int completed;
        std::set<int> gifts;
    } rows[] = {{2, {0}}, {10, {0}}, {11, {0, 1}}, {20, {0, 1}}, {21, {0, 1, 2}}, {200, {0, 1, 2}}};
    openWheel(1);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.completed);
        DataHolder::DataHeavy().levelsAndStarsCompleted.assign(static_cast<size_t>(r.completed), 3);
        const SeriaDataLight before = light();
        std::map<int, int> gifts;
        for (int i = 0; i < 600; ++i) ++gifts[wheel().GiftBox()];
        std::set<int> seen;
        for (const auto& [g, n] : gifts) seen.insert(g);
        EXPECT_EQ(seen, r.gifts);
        // Equally likely, each a charge of its own ability.
        for (const auto& [g, n] : gifts) EXPECT_NEAR(n / 600.0, 1.0 / static_cast<double>(r.gifts.size()), 0.08);
        EXPECT_EQ(light().abilityA, before.abilityA + gifts[0]);
        EXPECT_EQ(light().abilityB, before.abilityB + gifts[1]);
        EXPECT_EQ(light().abilityC, before.abilityC + gifts[2]);
    }
}

TEST_F(WheelTest, ThePressAfterTheSpinClosesTheWheelAndGrantsNothing) {
    openWheel(5);
    press("Spin");
    turn();
    const SeriaDataLight paid = light();
    frames(30);
    press("Spin");
    frames(40);
    EXPECT_EQ(gm().pCS->currentPopup(), "Idle");
    EXPECT_FALSE(wheel().isSpinning);
    EXPECT_EQ(light(), paid);
    // Spun today: no button on the map and no wheel by itself until tomorrow.
    EXPECT_FALSE(wheel().Offered());
    EXPECT_FALSE(scene().find("TriggerWOF")->activeSelf());
}

TEST_F(WheelTest, TheSecondSpinIsSilentAndOffersNoMoreAdvertisement) {
    openWheel(5);
    press("Spin");
    turn();
    frames(40);
    ASSERT_TRUE(shown(wheel().adButtonAnim));
    // No advertisement is ready: the player is told and the wheel stays paid.
    press("RequestSpinRewardAd");
    frames(30);
    EXPECT_EQ(gm().pCS->currentPopup(), "Generic");
    EXPECT_EQ(gm().pCS->genericHeaderTMP->text, "No video available");
    EXPECT_EQ(wheel().timesSpinned, 1);
    ASSERT_NE(DataHolder::adMS, nullptr);
    EXPECT_TRUE(DataHolder::adMS->myDelegate.empty());  // the extra spin was dropped unrun

    out.clearLog();
    wheel().SpinRewardAd();  // what a watched advertisement calls
    EXPECT_TRUE(wheel().isSpinning);
    EXPECT_TRUE(wheel().viewedAd);
    EXPECT_EQ(played(0), 0u);  // no click
    turn();
    frames(40);
    EXPECT_FALSE(shown(wheel().adButtonAnim));
    EXPECT_EQ(wheel().timesSpinned, 1);
}

TEST_F(WheelTest, TheTurningSoundFallsInPitchOnceTheTravelLeftIsUnderItsShare) {
    openWheel(5);
    press("Spin");
    SoundSource& source = *out.findSource("wheel");
    // Record what the source sounds like: a 441 Hz tone read at the source's pitch, a frame's
    // worth of samples per frame, and measure the pitch of each frame's output.
    std::vector<float> tone(44100);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = std::sin(2 * 3.14159265f * 441.f * static_cast<float>(i) / 44100);
    PitchReader reader;
    std::vector<float> frame(735 * 4);
    int full = 0, falling = 0;
    float last = 2;
    while (wheel().isSpinning) {
        const float total = std::fabs(wheel().totalDegrees);
        frames(1);
        if (!wheel().isSpinning) break;
        const float remaining = (wheel().yRotation - wheel().totalDegrees) / total;
        const float expected = std::clamp(2.7f * remaining, 0.f, 1.f);
        ASSERT_NEAR(source.pitch(), expected, 0.02f);
        reader.render(tone.data(), tone.size(), 1, true, source.pitch(), frame.data(), frame.size());
        int crossings = 0;
        for (size_t i = 1; i < frame.size(); ++i) crossings += (frame[i - 1] < 0) != (frame[i] < 0);
        const float measured = static_cast<float>(crossings) / 2.f / (static_cast<float>(frame.size()) / 44100.f);
        ASSERT_NEAR(measured / 441.f, expected, 0.05f);
        if (expected >= 1.f)
            ++full;
        else {
            ++falling;
            EXPECT_LE(source.pitch(), last + 1e-6f);
        }
        last = source.pitch();
    }
    EXPECT_GT(full, 10);
    EXPECT_GT(falling, 100);
    EXPECT_LT(last, 0.05f);
}

TEST_F(WheelTest, TheMapShowsTheWheelWhileItIsOfferedAndBadgesAPaidMission) {
    openWheel(5);
    EXPECT_EQ(wheel().spinButtonTMP->text, "Spin");
    press("NoThanks");
    frames(40);
    Object& wheelButton = *scene().find("TriggerWOF");
    EXPECT_TRUE(wheelButton.activeSelf());  // declined: still offered today
    // The wheel opened again from the map speaks the language chosen meanwhile.
    lang().SetItems("GR");
    press("TriggerWOF");
    frames(30);
    EXPECT_EQ(gm().pCS->currentPopup(), "WOF");
    EXPECT_EQ(wheel().spinButtonTMP->text, DataHolder::translationData->translations[25]);
    press("Spin");
    turn();
    frames(40);
    EXPECT_EQ(wheel().spinButtonTMP->text, DataHolder::translationData->translations[124]);
    press("Spin");
    frames(40);
    EXPECT_FALSE(wheelButton.activeSelf());

    AlphaGroup& badge = *scene().find("TriggerMissions")->find("Badge")->get<AlphaGroup>();
    EXPECT_EQ(badge.alpha, 0);
    gm().mmS->CountShare();  // the share mission completes and pays
    frames(1);
    EXPECT_EQ(badge.alpha, 1);
    press("TriggerMissions");
    frames(30);
    EXPECT_EQ(gm().pCS->currentPopup(), "Missions");
    EXPECT_EQ(badge.alpha, 0);
}

TEST_F(WheelTest, AFirstWinInARunThatStartedWithoutOneBringsNoWheelUntilTheNextStart) {
    wheelDue = true;
    openMap(0, 0);
    settle();
    DataHolder::DataHeavy().levelsAndStarsCompleted.push_back(3);
    frames(2);
    EXPECT_FALSE(wheel().Offered());
    EXPECT_FALSE(scene().find("TriggerWOF")->activeSelf());
}

TEST_F(WheelTest, NoTurningSoundAtASoundsVolumeOfOneHundredthOrLess) {
    for (float volume : {0.01f, 0.f, 0.02f}) {
        SCOPED_TRACE(volume);
        fresh();
        light().audioSoundsVolume = volume;
        openWheel(5);
        press("Spin");
        EXPECT_EQ(turningStarts(), volume > 0.01f ? 1u : 0u);
    }
}

}  // namespace
}  // namespace qv
