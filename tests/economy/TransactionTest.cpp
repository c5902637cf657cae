/*
 * Runs shop purchases, gifts, video rewards and coin packs on the popup scene and checks what they
 * do to coins, lives and ability charges. Most tests write a balance straight into the light data,
 * call the transaction manager, run frames, then compare memory, the saved JSON, the open popup
 * and the display's labels. A direct write is not announced to the display, so tests call OnStart,
 * UpdateEffects or CustomUpdate to make it catch up. The last test works with real processes: a
 * forked child buys without end, the parent kills it and reloads the files to see that coins and
 * charges still add up.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "economy/LifeManager.h"
#include "economy/Purchaser.h"
#include "economy/TransactionDisplay.h"
#include "economy/TransactionManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Lerpable.h"
#include "platform/core/Scene.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "services/AdManager.h"
#include "state/DataHolder.h"
#include "support/PopupSceneFixture.h"

namespace qv {
namespace {

class TransactionTest : public test::PopupSceneFixture {
protected:
    void SetUp() override {
        PopupSceneFixture::SetUp();
        light().coins = 0;
        light().lives = 20;
        tm().tDS->OnStart();  // the display starts from the balance the test sets
    }
    TransactionManager& tm() { return *parts.tMS; }
    TransactionDisplay& td() { return *parts.tDS; }
    SeriaDataLight& light() { return DataHolder::DataLight(); }
    // Only the number of entries matters to these tests. assign replaces the list, so calls do not
    // add up, and won(0) leaves no level completed.
    void won(int n) { DataHolder::DataHeavy().levelsAndStarsCompleted.assign(static_cast<size_t>(n), 3); }
    /// The balance as the light file holds it.
    int savedCoins() { return nlohmann::json::parse(test::readFile(dataPath("GameDataLight.json")))["coins"]; }
    // Reads the file again at each call, so it shows what has reached the disk and not what is in
    // memory. A missing or broken file makes parse throw, which fails the test.
    nlohmann::json saved() { return nlohmann::json::parse(test::readFile(dataPath("GameDataLight.json"))); }
    /// Frames as the main-menu driver runs them: the scene, then the display's CustomUpdate.
    void run(float s) {
        // Adding 0.5 rounds to the nearest frame at 60 per second: 0.49 s is 29.4 and gives 29
        // frames, 0.52 s is 31.2 and gives 31.
        const int n = static_cast<int>(s * 60.f + 0.5f);
        for (int i = 0; i < n; ++i) {
            frames(1);
            td().CustomUpdate();
        }
    }
    std::string popup() { return pc().currentPopup(); }
    std::string counter() { return td().topCoinsTotalTMP.front()->text; }
    /// Opens a popup and lets its animation settle.
    void open(void (PopupControls::*op)()) {
        (pc().*op)();
        frames(40);
    }
    void closeAndSettle() {
        pc().TrigClose();
        frames(40);
    }
    // Returns a copy in the order A, B, C, which is also the index BuyAbilities takes, so a result
    // kept from before a call can be compared with one taken after it.
    std::array<int, 3> charges() { return {light().abilityA, light().abilityB, light().abilityC}; }
};

TEST_F(TransactionTest, LivesForFiftyCoinsOrTheCoinShopUntilTheGetLivesPopupComesBack) {
    light().lives = 3;
    // One coin below the price of 50, so the refusal is tested right at its edge.
    light().coins = 49;
    open(&PopupControls::TriggerGetLives);
    tm().BuyLives();
    frames(40);
    EXPECT_EQ(popup(), "CoinShop");
    EXPECT_EQ(light().coins, 49);
    EXPECT_EQ(light().lives, 3);
    closeAndSettle();
    EXPECT_EQ(popup(), "GetLives");  // closing the coin shop reopens where the player came from

    light().coins = 50;
    // Makes 50 the display's starting value; the countdown checked below then begins at 50.
    td().OnStart();
    // Called for its side effect: it empties the list of sounds heard so far, so the next call
    // returns those of the purchase alone.
    played();
    tm().BuyLives();
    EXPECT_EQ(played(), (std::vector<std::string>{"1@0.6", "2@1"}));  // the popup's close, then the purchase
    EXPECT_EQ(light().coins, 0);
    EXPECT_EQ(light().lives, 20);
    EXPECT_FALSE(pc().isPopupOpen);
    EXPECT_EQ(savedCoins(), 0);
    EXPECT_EQ(saved()["lives"], 20);
    EXPECT_EQ(parts.lMS->topLivesTotalTMP->text, "20");
    // The counters count down from 50 to 0 over one second.
    run(0.5f);
    // Half way through the count the label should read about 25. The wide band leaves room for
    // rounding and for the shape of the curve.
    const int mid = std::stoi(counter());
    EXPECT_GT(mid, 15);
    EXPECT_LT(mid, 35);
    // 30 frames from the first run and 31 from this one make 61, one frame past the full second.
    run(0.52f);
    EXPECT_EQ(counter(), "0");
}

TEST_F(TransactionTest, EachAbilityIsLockedBelowItsLevelShortOfCoinsBelowItsPriceAndBoughtAtIt) {
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const int unlock = DataHolder::abunlockLvls[static_cast<size_t>(k)];
        const int price = DataHolder::abilPrices[static_cast<size_t>(k)];
        // Each round starts without charges, so the checks can expect exactly 0 and then exactly
        // 5.
        light().abilityA = light().abilityB = light().abilityC = 0;

        // Below its unlock level: nothing happens, whatever the balance; the lock shows.
        won(unlock - 1);
        light().coins = 5000;
        // Levels and coins were changed behind the display's back; locks and tints are brought up
        // to date by this call.
        td().UpdateEffects();
        EXPECT_TRUE(td().shopLocks[static_cast<size_t>(k)]->activeSelf());
        EXPECT_FALSE(td().texts[static_cast<size_t>(k)]->object().activeSelf());
        open(&PopupControls::TriggerCandyShop);
        tm().BuyAbilities(k);
        frames(40);
        EXPECT_EQ(light().coins, 5000);
        EXPECT_EQ(charges()[static_cast<size_t>(k)], 0);
        EXPECT_EQ(popup(), "CandyShop");

        // One coin short: the coin shop, then back to the ability shop.
        won(unlock);
        light().coins = price - 1;
        td().UpdateEffects();
        EXPECT_FALSE(td().shopLocks[static_cast<size_t>(k)]->activeSelf());
        EXPECT_EQ(td().buttons[static_cast<size_t>(k)]->tint, td().disabledBubbleColor);
        tm().BuyAbilities(k);
        frames(40);
        EXPECT_EQ(popup(), "CoinShop");
        EXPECT_EQ(light().coins, price - 1);
        closeAndSettle();
        EXPECT_EQ(popup(), "CandyShop");

        // Exactly the price: five charges, the picture flashes, the shop stays open.
        light().coins = price;
        td().UpdateEffects();
        EXPECT_EQ(td().buttons[static_cast<size_t>(k)]->tint, (Color{1, 1, 1, 1}));
        played();
        tm().BuyAbilities(k);
        // One sound only. The lives purchase also played a popup close, but here the shop stays
        // open.
        EXPECT_EQ(played(), std::vector<std::string>{"2@1"});
        EXPECT_EQ(light().coins, 0);
        EXPECT_EQ(charges()[static_cast<size_t>(k)], 5);
        // Zero is the start of the flash; the picture's colour runs back to normal from here.
        EXPECT_EQ(td().lerpPurchFloats[static_cast<size_t>(k)], 0.f);
        EXPECT_EQ(savedCoins(), 0);
        // An ability may have no label in abilQuantities; its entry is then null and the count is
        // read from the shop's own label.
        EXPECT_EQ(td().abilQuantities[static_cast<size_t>(k)] ? td().abilQuantities[static_cast<size_t>(k)]->text
                                                              : td().shopQuantities[static_cast<size_t>(k)]->text,
                  "5");
        // 12 frames are 0.2 s, a little under half of the 0.43 s flash, so the colour must still
        // differ. The 18 frames after it bring the time to 0.5 s, past the end.
        run(0.2f);
        EXPECT_NE(td().candyStoreImages[static_cast<size_t>(k)]->color, td().candyStoreColors[static_cast<size_t>(k)]);
        run(0.3f);  // 1 / 2.3 s after the purchase the picture has its own colour back
        EXPECT_EQ(td().candyStoreImages[static_cast<size_t>(k)]->color, td().candyStoreColors[static_cast<size_t>(k)]);
        EXPECT_EQ(popup(), "CandyShop");
        closeAndSettle();
    }
}

TEST_F(TransactionTest, TheSamplerCostsAHundredAndGivesOneChargeOfEach) {
    // Three different starting counts, so a charge given to the wrong ability would show in the
    // result {2, 1, 3}.
    light().abilityA = 1;
    light().abilityB = 0;
    light().abilityC = 2;
    light().coins = 99;
    td().UpdateEffects();
    EXPECT_EQ(td().buttons[4]->tint, td().disabledBubbleColor);
    open(&PopupControls::TriggerCandyShop);
    tm().BuyAbilitySampler();
    frames(40);
    EXPECT_EQ(popup(), "CoinShop");
    closeAndSettle();
    light().coins = 100;
    tm().BuyAbilitySampler();
    EXPECT_EQ(light().coins, 0);
    EXPECT_EQ(charges(), (std::array<int, 3>{2, 1, 3}));
    EXPECT_EQ(saved()["abilityB"], 1);
}

TEST_F(TransactionTest, TheGiftFollowsCompletedLevelsOneLevelAfterEachUnlock) {
    const struct {
        int completed;
        std::set<int> given;
    } rows[] = {{1, {0}}, {10, {0}}, {11, {0, 1}}, {20, {0, 1}}, {21, {0, 1, 2}}};
    // The rows sit on both sides of each step: 10 and 11 completed levels for the second gift, 20
    // and 21 for the third.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.completed);
        won(r.completed);
        std::set<int> given;
        // Repeated because the gift is drawn at random and the set must come to hold every gift
        // possible at this level count.
        for (int i = 0; i < 12; ++i) {
            const auto before = charges();
            tm().DisplayReward();
            const auto after = charges();
            // Stays -1 if no charge rose by exactly one. Even if lastGiftID were -1 too, the -1
            // would enter the set and fail the comparison after the loop.
            int gifted = -1;
            for (int k = 0; k < 3; ++k)
                if (after[static_cast<size_t>(k)] == before[static_cast<size_t>(k)] + 1) gifted = k;
            ASSERT_EQ(tm().lastGiftID, gifted);
            given.insert(gifted);
        }
        EXPECT_EQ(given, r.given);
    }
}

TEST_F(TransactionTest, AGiftHighlightLeavesWithTheNextClose) {
    // With one completed level the gift can only be ability 0, which is why the checks can look at
    // booster 0.
    won(1);
    open(&PopupControls::TriggerCandyShop);
    tm().DisplayReward();
    ASSERT_EQ(tm().lastGiftID, 0);
    frames(30);
    EXPECT_GT(tm().abilityBoosterAnims[0]->object().localScale.x, 0.9f);
    EXPECT_TRUE(tm().lerpable->cgLerp);
    pc().TrigClose();
    // The gift is forgotten within the close call itself, before any frame runs; the highlight
    // then needs time to shrink and fade.
    EXPECT_EQ(tm().lastGiftID, -1);
    seconds(0.4f);
    EXPECT_LT(tm().abilityBoosterAnims[0]->object().localScale.x, 0.1f);
    EXPECT_FALSE(tm().lerpable->cgLerp);
    EXPECT_EQ(tm().lerpable->object().get<AlphaGroup>()->alpha, 0.f);
}

TEST_F(TransactionTest, VideoRequestsWithoutAVideoPayNothingAndLeadBackToTheirShop) {
    // The gift needs one won level; before that the button does nothing at all.
    open(&PopupControls::TriggerCandyShop);
    // Index 3 is no fourth ability but the request for a gift by video. An empty onFailTarget
    // shows that no request was begun.
    tm().BuyAbilities(3);
    EXPECT_TRUE(DataHolder::onFailTarget.empty());
    EXPECT_EQ(popup(), "CandyShop");

    won(1);
    // A null ask stands for the gift request, which goes through BuyAbilities(3) because it needs
    // an argument.
    const struct {
        void (PopupControls::*shop)();
        void (TransactionManager::*ask)();
        const char* back;
    } rows[] = {{&PopupControls::TriggerCandyShop, nullptr, "CandyShop"},
                {&PopupControls::TriggerCoinShop, &TransactionManager::AdForCoins, "CoinShop"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.back);
        open(r.shop);
        const auto before = charges();
        const int coins = light().coins;
        if (r.ask)
            (tm().*r.ask)();
        else
            tm().BuyAbilities(3);
        frames(40);
        EXPECT_EQ(popup(), "Generic");
        EXPECT_EQ(pc().genericHeaderTMP->text, "No video available");
        // The waiting reward must be gone as well, or the next completed video would pay for this
        // failed request.
        EXPECT_TRUE(DataHolder::adMS->myDelegate.empty());
        EXPECT_EQ(charges(), before);
        EXPECT_EQ(light().coins, coins);
        closeAndSettle();
        EXPECT_EQ(popup(), r.back);
        // The first close led back to the shop; this one closes the shop before the next row opens
        // its own.
        closeAndSettle();
    }
}

TEST_F(TransactionTest, AWatchedCoinVideoPaysThirtyFiveAndTheShopStaysOpen) {
    open(&PopupControls::TriggerCoinShop);
    // Sets by hand the state of a pending request, the popup to return to and the queued reward,
    // so that Completed can be called without a real video.
    DataHolder::onFailTarget = "TriggerCoinShop";
    AdManager& ads = *DataHolder::adMS;
    ads.myDelegate.push_back([this] { tm().RewardCoins(); });
    ads.Completed();
    EXPECT_EQ(light().coins, 35);
    EXPECT_EQ(savedCoins(), 35);
    EXPECT_TRUE(DataHolder::onFailTarget.empty());
    EXPECT_TRUE(ads.myDelegate.empty());
    ads.Completed();  // the list ran once
    EXPECT_EQ(light().coins, 35);
    EXPECT_EQ(popup(), "CoinShop");
}

TEST_F(TransactionTest, CoinPacksPayTheirCoinsAndSayTheGift) {
    tm().BuyCoins(3);
    // The balance started at 0, so this is 40000 coins plus the 200 named in the message.
    EXPECT_EQ(light().coins, 40200);
    EXPECT_EQ(savedCoins(), 40200);
    frames(40);
    EXPECT_EQ(popup(), "Generic");
    EXPECT_EQ(pc().genericBodyTMP->text,
              "Thank you! Your coins have arrived, together with a gift of 200 extra coins.");
    // Index 4 has no pack to pay out, and the balance stays as it was.
    tm().BuyCoins(4);
    EXPECT_EQ(light().coins, 40200);
}

TEST_F(TransactionTest, ABalanceChangeMidCountRestartsFromThePreviousTarget) {
    light().coins = 100;
    td().OnStart();
    light().coins = 0;
    run(0.5f);
    ASSERT_NE(counter(), "100");
    ASSERT_NE(counter(), "0");
    light().coins = 300;  // a reward lands while the counters still run
    frames(1);
    td().CustomUpdate();
    // This check is the one that tells the two starts apart. Half way to 300 a count from 0 shows
    // about 150, but one from about 50 on the screen would show about 175, also inside the band
    // below.
    EXPECT_EQ(td().coinsValue, 0);  // counts from the previous target, 0, not from the screen
    run(0.49f);
    const int mid = std::stoi(counter());
    EXPECT_GT(mid, 100);
    EXPECT_LT(mid, 200);
    run(0.52f);
    EXPECT_EQ(counter(), "300");
    for (Label* l : td().topCoinsTotalTMP) EXPECT_EQ(l->text, "300");
}

// --- a purchase killed at any moment ---------------------------------------------------------------

/// The child: buys charges of A, B and C in turn, for ever, from a large balance.
[[noreturn]] void buyForever(const std::filesystem::path& dir, int readyFd) {
    try {
        DataHolder::reset();
        Storage storage(dir, dir / "cache");
        Prefs prefs(storage);
        ManualClock clock(*DateTime::parse("2024-06-01T12:00:00"));
        Random random(3);
        Context ctx;
        ctx.storage = &storage;
        ctx.prefs = &prefs;
        ctx.clock = &clock;
        ctx.random = &random;
        DataHolder::configure(ctx);
        DataHolder::DataHeavy().levelsAndStarsCompleted.assign(25, 3);
        Scene scene("Shop", &ctx);
        Object& shop = scene.addRoot("TransactionManager");
        auto& tm = shop.add<TransactionManager>();
        tm.tDS = &shop.add<TransactionDisplay>();
        const char ready = 1;
        // Tells the parent that set-up is done, so its random delay is spent on purchases and not
        // on loading.
        if (::write(readyFd, &ready, 1) != 1) _exit(4);
        for (int k = 0;; k = (k + 1) % 3) tm.BuyAbilities(k);
    } catch (...) {
        _exit(3);
    }
}

// Coins and charges sit in the one record that is written whole: whenever the process dies, the
// files never hold coins spent without their charges, nor charges without their price.
TEST(TransactionCrashTest, APurchaseKilledAtAnyMomentKeepsCoinsAndChargesTogether) {
    test::TempDir tmp;
    const std::filesystem::path dir = tmp.path() / "data";
    // Written once. The files are not reset between kills, so coins and charges run on and each
    // check covers all purchases so far.
    constexpr int kStart = 10'000'000;
    {
        DataHolder::reset();
        Storage storage(dir, dir / "cache");
        Prefs prefs(storage);
        ManualClock clock(*DateTime::parse("2024-06-01T12:00:00"));
        Context ctx;
        ctx.storage = &storage;
        ctx.prefs = &prefs;
        ctx.clock = &clock;
        DataHolder::configure(ctx);
        SeriaDataLight& d = DataHolder::DataLight();
        d.coins = kStart;
        d.abilityA = d.abilityB = d.abilityC = 0;
        DataHolder::SaveLightData(false);
        // ctx holds plain pointers to this block's locals, so DataHolder is reset before they are
        // destroyed.
        DataHolder::reset();
    }
    std::mt19937 rng(99);
    // A slow disk gets longer runs until purchases land before the kills.
    double maxDelayUs = 8000;
    int bought = 0;
    // At least 40 kills; if the files still hold no purchase by then, it goes on up to 200.
    for (int kill = 0; kill < 40 || (bought == 0 && kill < 200); ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            buyForever(dir, fds[1]);
        }
        ::close(fds[1]);
        char ready = 0;
        // Blocks until the child is ready. The parent has closed its own write end, so a child
        // that dies during set-up gives a read of 0 and fails here instead of hanging.
        ASSERT_EQ(::read(fds[0], &ready, 1), 1);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, static_cast<int>(maxDelayUs))(rng)));
        // SIGKILL cannot be caught, so the child gets no chance to finish a save. Data already
        // handed to the kernel survives, so this covers the death of the process, not a power cut.
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        // Waits until the child is really gone before its files are read, and leaves no zombie
        // behind.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ::close(fds[0]);

        DataHolder::reset();
        Storage storage(dir, dir / "cache");
        Prefs prefs(storage);
        ManualClock clock(*DateTime::parse("2024-06-01T12:00:00"));
        Context ctx;
        ctx.storage = &storage;
        ctx.prefs = &prefs;
        ctx.clock = &clock;
        DataHolder::configure(ctx);
        const SeriaDataLight& d = DataHolder::DataLight();
        // Each purchase moves a price out of the coins and five charges in.
        const int spent = d.abilityA / 5 * DataHolder::abilPrices[0] + d.abilityB / 5 * DataHolder::abilPrices[1] +
                          d.abilityC / 5 * DataHolder::abilPrices[2];
        // The division above drops remainders, so a partial grant has to be caught here. With 10
        // charges of A and 5 of B, spent is twice the first price plus the second, and coins must
        // be lower by just that.
        ASSERT_EQ(d.abilityA % 5 + d.abilityB % 5 + d.abilityC % 5, 0) << "kill " << kill;
        ASSERT_EQ(d.coins + spent, kStart) << "kill " << kill << ": coins " << d.coins;
        const int now = d.abilityA + d.abilityB + d.abilityC;
        // No purchase has landed yet, so the longest delay grows by 30 percent, from 8000 to 10400
        // microseconds and so on, up to 100000.
        if (now == 0) maxDelayUs = std::min(maxDelayUs * 1.3, 100000.0);
        // Counts charges in the files, five for each purchase, over all kills so far.
        bought = now;
        DataHolder::reset();
    }
    EXPECT_GT(bought, 0);  // the kills did land after purchases
}

}  // namespace
}  // namespace qv
