/*
 * Takes the test store through whole purchases as a game would see them. initialize() loads the
 * catalogue and hands unfinished purchases to the listener, initiatePurchase() puts one product up
 * for confirmation, and ConfirmPurchase() or CancelPurchase() settles it. A confirmed purchase
 * goes into a ledger on disk and stays pending until ProcessPurchase answers true. Opening another
 * store on the same temporary folder plays the part of restarting the game.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Clock.h"
#include "platform/io/Storage.h"
#include "platform/services/TestStore.h"
#include "support/StateFixture.h"

namespace qv {
namespace {

const std::vector<std::string> kPacks{"qv_pack_0.99", "qv_pack_2.99", "qv_pack_9.99", "qv_pack_19.99"};

/// Records what the store tells the game; answers ProcessPurchase with `complete`.
struct RecordingListener final : StoreListener {
    void OnInitialized() override { ++initialized; }
    void OnInitializeFailed(const std::string& reason) override { initFailures.push_back(reason); }
    bool ProcessPurchase(const StoreTransaction& t) override {
        processed.push_back(t);
        return complete;
    }
    void OnPurchaseFailed(const std::string& id, const std::string& reason) override {
        // Id and reason are joined so that one vector comparison checks both, and their order as
        // well.
        failures.push_back(id + ":" + reason);
    }
    int initialized = 0;
    std::vector<std::string> initFailures;
    std::vector<StoreTransaction> processed;
    std::vector<std::string> failures;
    // False plays a game that could not finish: the store keeps the purchase pending and hands it
    // over again at the next start.
    bool complete = true;
};

class TestStoreTest : public ::testing::Test {
protected:
    // Uses the same data folder each time, so a second call within a test finds the catalogue and
    // ledger the first store left.
    std::unique_ptr<TestStore> open() {
        storage = std::make_unique<Storage>(dir.path() / "data", dir.path() / "cache");
        return std::make_unique<TestStore>(*storage, clock);
    }
    // Starts from the default catalogue so that a test states only what differs. It creates the
    // data folder itself because it may run before any store has been opened.
    void writeCatalogue(const std::function<void(nlohmann::json&)>& edit) {
        auto j = nlohmann::json::parse(TestStore::defaultCatalogueText());
        edit(j);
        std::filesystem::create_directories(dir.path() / "data");
        test::writeFile(dir.path() / "data" / "store-catalogue.json", j.dump());
    }
    test::TempDir dir;
    ManualClock clock{*DateTime::parse("2024-03-05T18:07:45")};
    std::unique_ptr<Storage> storage;
    RecordingListener listener;
};

TEST_F(TestStoreTest, WritesItsCatalogueAndReportsTheFourPacksAtTheirPrices) {
    auto store = open();
    store->initialize(listener, kPacks);
    EXPECT_EQ(listener.initialized, 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "store-catalogue.json"));
    const StoreProduct* p = store->product("qv_pack_19.99");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->localizedPriceString, "$19.99");
    EXPECT_EQ(p->isoCurrencyCode, "USD");
    EXPECT_DOUBLE_EQ(p->localizedPrice, 19.99);
    EXPECT_TRUE(p->availableToPurchase);
    // An id that is not in the catalogue gives null, not an empty product.
    EXPECT_EQ(store->product("qv_pack_5.00"), nullptr);
}

TEST_F(TestStoreTest, AConfirmedPurchaseIsPendingWhileProcessedAndConsumedAfter) {
    auto store = open();
    store->initialize(listener, kPacks);
    store->initiatePurchase("qv_pack_2.99");
    ASSERT_NE(store->awaitingConfirmation(), nullptr);
    EXPECT_EQ(store->awaitingConfirmation()->id, "qv_pack_2.99");
    EXPECT_TRUE(listener.processed.empty());  // nothing before the player confirms

    size_t pendingDuringProcessing = 0;
    // Looks at the ledger from inside the callback, before passing the purchase on, since the
    // pending state is gone once ConfirmPurchase() returns.
    struct Peek final : StoreListener {
        RecordingListener& inner;
        TestStore& store;
        size_t& pending;
        Peek(RecordingListener& i, TestStore& s, size_t& p) : inner(i), store(s), pending(p) {}
        void OnInitialized() override {}
        void OnInitializeFailed(const std::string&) override {}
        bool ProcessPurchase(const StoreTransaction& t) override {
            pending = store.ledger().pending().size();
            return inner.ProcessPurchase(t);
        }
        void OnPurchaseFailed(const std::string& id, const std::string& r) override { inner.OnPurchaseFailed(id, r); }
    } peek(listener, *store, pendingDuringProcessing);
    store->initialize(peek, kPacks);  // already initialised: only the listener changes
    store->ConfirmPurchase();
    ASSERT_EQ(listener.processed.size(), 1u);
    EXPECT_EQ(listener.processed[0].productId, "qv_pack_2.99");
    EXPECT_FALSE(listener.processed[0].redelivered);
    // One pending during the callback and none after: the purchase is on record before the game
    // hears of it.
    EXPECT_EQ(pendingDuringProcessing, 1u);
    EXPECT_TRUE(store->ledger().pending().empty());
    // Consuming marks the entry and leaves it in the ledger.
    ASSERT_EQ(store->ledger().entries().size(), 1u);
    EXPECT_TRUE(store->ledger().entries()[0].consumed);
    EXPECT_EQ(store->awaitingConfirmation(), nullptr);

    // A new run finds nothing to hand over again.
    RecordingListener next;
    auto again = open();
    again->initialize(next, kPacks);
    EXPECT_TRUE(next.processed.empty());
}

TEST_F(TestStoreTest, CancelDeclineAndUnavailableProductsFailWithoutARecord) {
    writeCatalogue([](nlohmann::json& j) {
        // Positions follow the default catalogue: index 1 is the 2.99 pack and index 2 the 9.99
        // pack.
        j["products"][1]["outcome"] = "declined";
        j["products"][2]["available"] = false;
    });
    auto store = open();
    store->initialize(listener, kPacks);
    store->initiatePurchase("qv_pack_0.99");
    store->CancelPurchase();
    store->initiatePurchase("qv_pack_2.99");
    store->ConfirmPurchase();
    // An unavailable product fails right here, without a confirmation. The next call therefore
    // opens a dialog for 0.99, which stays open and makes the 19.99 request fail.
    store->initiatePurchase("qv_pack_9.99");
    store->initiatePurchase("qv_pack_0.99");
    store->initiatePurchase("qv_pack_19.99");  // one dialog at a time
    EXPECT_EQ(listener.failures,
              (std::vector<std::string>{"qv_pack_0.99:UserCancelled", "qv_pack_2.99:PaymentDeclined",
                                        "qv_pack_9.99:ProductUnavailable", "qv_pack_19.99:ExistingPurchasePending"}));
    EXPECT_TRUE(listener.processed.empty());
    EXPECT_TRUE(store->ledger().entries().empty());
    // Failed attempts leave no ledger file at all, not merely an empty one.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data" / "purchases.json"));
}

TEST_F(TestStoreTest, AnUnfinishedPurchaseComesBackOnEveryStartUntilProcessed) {
    listener.complete = false;
    {
        auto store = open();
        store->initialize(listener, kPacks);
        store->initiatePurchase("qv_pack_9.99");
        store->ConfirmPurchase();
        // The balance is stored with the pending transaction, so later runs get 120 back in
        // balanceBefore. at(0) throws if no purchase was processed.
        ASSERT_TRUE(store->noteBalanceBefore(listener.processed.at(0).transactionId, 120));
    }
    // Run 0 answers false, so the purchase returns in run 1, which answers true; the last store
    // below then finds nothing. Each start delivers it once, marked as redelivered.
    for (int run = 0; run < 2; ++run) {
        RecordingListener next;
        next.complete = run == 1;
        auto store = open();
        store->initialize(next, kPacks);
        ASSERT_EQ(next.processed.size(), 1u) << run;
        EXPECT_TRUE(next.processed[0].redelivered);
        EXPECT_EQ(next.processed[0].productId, "qv_pack_9.99");
        EXPECT_EQ(next.processed[0].balanceBefore, 120);
    }
    RecordingListener last;
    auto store = open();
    store->initialize(last, kPacks);
    EXPECT_TRUE(last.processed.empty());
}

TEST_F(TestStoreTest, ABrokenOrFailingCatalogueFailsTheStartAndKeepsNoProducts) {
    std::filesystem::create_directories(dir.path() / "data");
    // Valid JSON, but the id is a number where text is expected. That one entry fails the whole
    // start, and the reason names the file.
    test::writeFile(dir.path() / "data" / "store-catalogue.json", "{\"products\": [{\"id\": 3}]}");
    auto store = open();
    store->initialize(listener, kPacks);
    ASSERT_EQ(listener.initFailures.size(), 1u);
    EXPECT_NE(listener.initFailures[0].find("store-catalogue.json"), std::string::npos);
    EXPECT_FALSE(store->initialized());
    EXPECT_EQ(store->product("qv_pack_0.99"), nullptr);

    // Here the catalogue is well formed and itself asks for a failed start.
    writeCatalogue([](nlohmann::json& j) { j["initialization"] = "fail"; });
    RecordingListener other;
    auto failing = open();
    failing->initialize(other, kPacks);
    EXPECT_EQ(other.initFailures.size(), 1u);
    EXPECT_FALSE(failing->initialized());
}

TEST_F(TestStoreTest, AnUnreadableLedgerIsKeptAsideAndItsBackupUsed) {
    // Neither purchase is finished, so an intact ledger would redeliver both; getting only one
    // back shows that the older backup was read.
    listener.complete = false;
    {
        auto store = open();
        store->initialize(listener, kPacks);
        for (const char* id : {"qv_pack_0.99", "qv_pack_2.99"}) {
            store->initiatePurchase(id);
            store->ConfirmPurchase();
        }
    }
    // The newest generation is damaged; the one before it held the first purchase.
    test::writeFile(dir.path() / "data" / "purchases.json", "{\"transactions\": [");
    RecordingListener next;
    auto store = open();
    store->initialize(next, kPacks);
    ASSERT_EQ(next.processed.size(), 1u);
    EXPECT_EQ(next.processed[0].productId, "qv_pack_0.99");
    // The damaged file is kept under a new name, so its contents are not lost when the ledger is
    // next written.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "purchases.json.unreadable-1"));
}

}  // namespace
}  // namespace qv
