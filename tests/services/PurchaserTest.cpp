/*
 * Follows a coin pack from its price label to the coins paid. The first test feeds products
 * straight into the label choice; the others press shop buttons in the popup scene. A press goes
 * through the purchaser to the test store, which waits for a confirmation before the coins and the
 * ledger change. Purchaser keeps static state, so the fixture resets it before and after each
 * test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "economy/Purchaser.h"
#include "economy/TransactionDisplay.h"
#include "economy/TransactionManager.h"
#include "platform/anim/Animator.h"
#include "platform/services/Reachability.h"
#include "platform/services/TestStore.h"
#include "platform/ui/Label.h"
#include "support/PopupSceneFixture.h"

namespace qv {
namespace {

// The id stays empty because the labels are matched to packs by their place in the array.
StoreProduct pack(const std::string& priceString, const std::string& code, double price) {
    return {"", true, priceString, code, price};
}

// An empty result means the shop keeps the labels it already has. Otherwise all four are replaced,
// either by the store's own price strings or by the currency code followed by the number.
TEST(PurchaserPricesTest, StorePricesForDollarsPoundsAndYenShopLabelsForEuroCodeAndNumberOtherwise) {
    using Labels = std::optional<std::array<std::string, 4>>;
    struct Case {
        const char* what;
        std::array<StoreProduct, 4> packs;
        bool comma;
        Labels labels;
    };
    // The comma flag affects only the labels built from code and number: 32.5 becomes "SEK 32,5"
    // and 10.5 becomes "CHF 10.5", with trailing zeros dropped. Pounds keep the store's string
    // even with the flag set. In the last row the first pack has a price, yet the result is empty,
    // so a partly priced shop is never shown.
    const Case cases[] = {
        {"dollars",
         {pack("$0.99", "USD", 0.99), pack("$2.99", "USD", 2.99), pack("$9.99", "USD", 9.99),
          pack("$19.99", "USD", 19.99)},
         false,
         std::array<std::string, 4>{"$0.99", "$2.99", "$9.99", "$19.99"}},
        {"pounds",
         {pack("£0.89", "GBP", 0.89), pack("£2.49", "GBP", 2.49), pack("£8.99", "GBP", 8.99),
          pack("£17.99", "GBP", 17.99)},
         true,
         std::array<std::string, 4>{"£0.89", "£2.49", "£8.99", "£17.99"}},
        {"yen",
         {pack("¥160", "JPY", 160), pack("¥480", "JPY", 480), pack("¥1,600", "JPY", 1600), pack("¥3,200", "JPY", 3200)},
         false,
         std::array<std::string, 4>{"¥160", "¥480", "¥1,600", "¥3,200"}},
        {"euro keeps the shop's labels",
         {pack("0,99 €", "EUR", 0.99), pack("2,99 €", "EUR", 2.99), pack("9,99 €", "EUR", 9.99),
          pack("19,99 €", "EUR", 19.99)},
         true,
         std::nullopt},
        {"crowns in a comma locale",
         {pack("10,00 kr", "SEK", 10), pack("32,50 kr", "SEK", 32.5), pack("109 kr", "SEK", 109),
          pack("219 kr", "SEK", 219)},
         true,
         std::array<std::string, 4>{"SEK 10", "SEK 32,5", "SEK 109", "SEK 219"}},
        {"francs in a point locale",
         {pack("CHF 1.00", "CHF", 1), pack("CHF 3.00", "CHF", 3.0), pack("CHF 10.50", "CHF", 10.5),
          pack("CHF 21.00", "CHF", 21)},
         false,
         std::array<std::string, 4>{"CHF 1", "CHF 3", "CHF 10.5", "CHF 21"}},
        {"no price yet",
         {pack("$0.99", "USD", 0.99), pack("", "USD", 2.99), pack("", "", 0), pack("", "", 0)},
         false,
         std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Purchaser::PriceLabels(c.packs, c.comma), c.labels) << c.what;
}

/// The popups with the coin shop, the real test store over a ledger in the data dir, and a
/// network switch.
class PurchaserTest : public test::PopupSceneFixture {
protected:
    // The store and the network switch go into ctx before the base SetUp builds the scene, because
    // the purchaser created there already needs them to fetch prices. The coins are set
    // afterwards, giving the tests a known balance of 10.
    void SetUp() override {
        Purchaser::ResetStatics();
        storeStorage = std::make_unique<Storage>(dir.path() / "data", dir.path() / "cache");
        store = std::make_unique<TestStore>(*storeStorage, clock);
        ctx.purchases = store.get();
        ctx.reachability = &network;
        PopupSceneFixture::SetUp();
        purchaser = scene().find("TransactionManager")->get<Purchaser>();
        light().coins = 10;
        DataHolder::SaveLightData(false);
    }
    // The base goes first, while the stores still exist; the fixture's members are destroyed only
    // after TearDown.
    void TearDown() override {
        PopupSceneFixture::TearDown();
        Purchaser::ResetStatics();
    }
    SeriaDataLight& light() { return DataHolder::DataLight(); }
    std::string header() { return pc().genericHeaderTMP->text; }
    std::string body() { return pc().genericBodyTMP->text; }
    std::string text(TextId id) { return DataHolder::translationData->translations.at(static_cast<size_t>(id)); }

    // Declared before the store that is built on it, so it is destroyed after it.
    std::unique_ptr<Storage> storeStorage;
    std::unique_ptr<TestStore> store;
    /// Outlives the scene whose purchaser listens to it.
    std::unique_ptr<TestStore> failing;
    FixedReachability network{true};
    Purchaser* purchaser = nullptr;
};

TEST_F(PurchaserTest, TheShopShowsTheStorePricesAndAConfirmedPackPaysOnceThroughBuyCoins) {
    // Compares pointers: the purchaser writes into the very labels that the shop displays, so the
    // texts checked next are what the player sees.
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(purchaser->prices[k], parts.tDS->coinShopPricesTMP[k]);
    EXPECT_EQ(parts.tDS->coinShopPricesTMP[0]->text, "$0.99");
    EXPECT_EQ(parts.tDS->coinShopPricesTMP[3]->text, "$19.99");

    pc().TriggerCoinShop();
    // Gives the popup time to open before the button is pressed.
    seconds(1);
    press("BuyConsumable1");
    ASSERT_NE(store->awaitingConfirmation(), nullptr);
    EXPECT_EQ(store->awaitingConfirmation()->id, "qv_pack_2.99");
    EXPECT_EQ(light().coins, 10) << "nothing before the player confirms";
    store->ConfirmPurchase();
    EXPECT_EQ(light().coins, 10 + TransactionManager::packCoins[1]);
    EXPECT_EQ(header(), text(TextId::PurchaseComplete));
    // Nothing pending together with one entry means the payment was recorded and also delivered.
    EXPECT_TRUE(store->ledger().pending().empty());
    ASSERT_EQ(store->ledger().entries().size(), 1u);

    // Cancelled: nothing changes, nothing is shown.
    pc().TrigClose();
    seconds(1);
    // Read again because the confirmed pack above has already raised the balance.
    const int coins = light().coins;
    pc().TriggerCoinShop();
    seconds(1);
    press("BuyConsumable0");
    store->CancelPurchase();
    seconds(1);
    EXPECT_EQ(light().coins, coins);
    EXPECT_EQ(pc().currentPopup(), "CoinShop");
    // Still the one entry from the first purchase: a cancelled one leaves no record.
    EXPECT_EQ(store->ledger().entries().size(), 1u);
}

TEST_F(PurchaserTest, OfflineThePressNeverReachesTheStoreAndTheShopComesBackAfterTheMessage) {
    network.reachable = false;
    pc().TriggerCoinShop();
    seconds(1);
    press("BuyConsumable2");
    EXPECT_EQ(store->awaitingConfirmation(), nullptr);
    EXPECT_EQ(header(), text(TextId::ConnectionProblem));
    EXPECT_EQ(body(), text(TextId::CheckConnection));
    seconds(1);
    // Closing the message, not a new press, is what brings the shop back.
    pc().TrigClose();
    seconds(1);
    EXPECT_EQ(pc().currentPopup(), "CoinShop");
}

TEST_F(PurchaserTest, AnUnknownProductCompletesWithoutPayingAndAStoreThatFailedItsStartIsRetriedOnThePress) {
    StoreTransaction t;
    t.transactionId = "T9";
    t.productId = "qv_pack_5.00";
    // The transaction is handed over directly, without the store. True marks it as complete even
    // though no pack matches, so the only trace to check is the unchanged balance.
    EXPECT_TRUE(purchaser->ProcessPurchase(t));
    EXPECT_EQ(light().coins, 10);

    // A store that could not start: the press says so and starts it again.
    Purchaser::ResetStatics();
    // Starts from the default catalogue and changes one key, so the failed start is the only
    // difference.
    auto j = nlohmann::json::parse(TestStore::defaultCatalogueText());
    j["initialization"] = "fail";
    test::writeFile(dir.path() / "data" / "store-catalogue.json", j.dump());
    failing = std::make_unique<TestStore>(*storeStorage, clock);
    ctx.purchases = failing.get();
    // Called by hand because the scene's purchaser had its start with the other store.
    purchaser->InitializePurchasing();
    EXPECT_FALSE(purchaser->IsInitialized());
    purchaser->BuyConsumable("qv_pack_0.99");
    EXPECT_EQ(header(), text(TextId::ConnectionProblem));
    // Either explanation is accepted; the test fixes the header but not which of the two bodies is
    // chosen.
    EXPECT_TRUE(body() == text(TextId::StoreUnavailable) || body() == text(TextId::CheckConnection)) << body();
    EXPECT_EQ(DataHolder::onFailTarget, "TriggerCoinShop");
    EXPECT_EQ(failing->awaitingConfirmation(), nullptr);
    // The store object stays the same and only its file changes, so the retry works only if the
    // catalogue is read again at each start.
    test::writeFile(dir.path() / "data" / "store-catalogue.json", TestStore::defaultCatalogueText());
    purchaser->BuyConsumable("qv_pack_0.99");  // retried, and this time the store starts
    EXPECT_TRUE(purchaser->IsInitialized());
}

}  // namespace
}  // namespace qv
