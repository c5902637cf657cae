/*
 * Plays a shop from a JSON catalogue, with no real payment behind it. Initialising reads the
 * catalogue, keeps the products the game asked for and hands over purchases left pending in the
 * ledger. A purchase then takes two steps: initiating it only parks the product id in awaiting_,
 * and confirming or cancelling takes it out again and reports to the listener. A paid purchase is
 * recorded as pending before the listener hears of it and marked consumed only once the listener
 * accepts it, so an interrupted one is offered again at a later start.
 */
#include "platform/services/TestStore.h"

#include <nlohmann/json.hpp>

#include "platform/core/Clock.h"
#include "platform/io/Storage.h"

namespace qv {

TestStore::TestStore(Storage& storage, const Clock& clock) : storage_(storage), clock_(clock), ledger_(storage) {}

std::string TestStore::defaultCatalogueText() {
    // The ordered variant keeps the keys in the order they are added, so the written file stays
    // easy to read and edit by hand.
    nlohmann::ordered_json j;
    j["initialization"] = "ok";
    auto list = nlohmann::ordered_json::array();
    const std::pair<const char*, double> packs[] = {
        {"qv_pack_0.99", 0.99}, {"qv_pack_2.99", 2.99}, {"qv_pack_9.99", 9.99}, {"qv_pack_19.99", 19.99}};
    for (const auto& [id, price] : packs) {
        char text[32];
        std::snprintf(text, sizeof text, "$%.2f", price);
        list.push_back({{"id", id},
                        {"price", price},
                        {"currency", "USD"},
                        {"priceString", text},
                        {"available", true},
                        {"outcome", "paid"}});
    }
    j["products"] = std::move(list);
    return j.dump(2) + "\n";
}

bool TestStore::loadCatalogue() {
    const std::string file(kCatalogueFile);
    std::optional<std::string> text = storage_.readWhole(file);
    if (!text) {
        text = defaultCatalogueText();
        // The result of the write is not used: the text in memory is parsed either way, so the
        // store can start from the defaults without the file.
        storage_.writeAtomic(file, *text);
    }
    catalogue_.clear();
    // With exceptions turned off, broken JSON gives a discarded value; that is no object, so it
    // ends in the same catch as a missing key or a wrong type.
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    try {
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        const std::string init = j.value("initialization", "ok");
        if (init != "ok" && init != "fail") throw std::runtime_error("initialization is neither \"ok\" nor \"fail\"");
        failInitialization_ = init == "fail";
        for (const auto& p : j.at("products")) {
            CatalogueEntry e;
            e.product.id = p.at("id").get<std::string>();
            e.product.localizedPrice = p.at("price").get<double>();
            e.product.isoCurrencyCode = p.at("currency").get<std::string>();
            e.product.localizedPriceString = p.value("priceString", "");
            e.product.availableToPurchase = p.value("available", true);
            const std::string outcome = p.value("outcome", "paid");
            if (outcome != "paid" && outcome != "declined")
                throw std::runtime_error("outcome of " + e.product.id + " is neither \"paid\" nor \"declined\"");
            e.outcome = outcome == "paid" ? Outcome::Paid : Outcome::Declined;
            // The last entry wins when an id appears twice. std::move is only a cast, so the key
            // is still intact when the map looks it up.
            catalogue_[e.product.id] = std::move(e);
        }
    } catch (const std::exception& ex) {
        catalogueProblem_ = std::string(kCatalogueFile) + ": " + ex.what();
        // Entries read before the faulty one are dropped too: the catalogue is used whole or not
        // at all.
        catalogue_.clear();
        return false;
    }
    catalogueProblem_.clear();
    return true;
}

void TestStore::initialize(StoreListener& listener, const std::vector<std::string>& consumableIds) {
    // The listener is replaced even when the store already runs, but then it gets no callback and
    // no redelivery. After a failed start initialized_ stays false, so another call reads the
    // catalogue afresh.
    listener_ = &listener;
    if (initialized_) return;
    if (!loadCatalogue()) {
        listener.OnInitializeFailed(catalogueProblem_);
        return;
    }
    if (failInitialization_) {
        listener.OnInitializeFailed("the catalogue sets the store to fail its start");
        return;
    }
    products_.clear();
    for (const std::string& id : consumableIds) {
        auto it = catalogue_.find(id);
        // An id the catalogue lacks is left out without an error; buying it later fails as
        // ProductUnavailable.
        if (it != catalogue_.end()) products_[id] = it->second.product;
    }
    initialized_ = true;
    // Called before the redeliveries, so the listener knows the store is up when the first
    // purchase arrives.
    listener.OnInitialized();
    // Purchases paid in an earlier run and never finished come back now, as a store would.
    for (const PurchaseLedger::Entry& e : ledger_.pending()) deliver(e, true);
}

const StoreProduct* TestStore::product(const std::string& id) const {
    auto it = products_.find(id);
    return it == products_.end() ? nullptr : &it->second;
}

void TestStore::fail(const std::string& productId, const std::string& reason) {
    if (listener_) listener_->OnPurchaseFailed(productId, reason);
}

void TestStore::initiatePurchase(const std::string& productId) {
    const StoreProduct* p = product(productId);
    if (!initialized_ || !p || !p->availableToPurchase) return fail(productId, "ProductUnavailable");
    // One purchase at a time, as a store's own dialog allows.
    if (awaiting_) return fail(productId, "ExistingPurchasePending");
    awaiting_ = productId;
}

const StoreProduct* TestStore::awaitingConfirmation() const { return awaiting_ ? product(*awaiting_) : nullptr; }

void TestStore::CancelPurchase() {
    if (!awaiting_) return;
    const std::string id = *awaiting_;
    // Cleared before the listener is told, so that it can start another purchase from inside the
    // callback; the id is copied first because reset destroys it.
    awaiting_.reset();
    fail(id, "UserCancelled");
}

void TestStore::ConfirmPurchase() {
    if (!awaiting_) return;
    const std::string id = *awaiting_;
    awaiting_.reset();
    auto it = catalogue_.find(id);
    if (it == catalogue_.end() || it->second.outcome == Outcome::Declined) return fail(id, "PaymentDeclined");
    // The ledger entry comes before delivery: if the game stops in between, the purchase is still
    // pending at the next start.
    const std::optional<std::string> txn = ledger_.recordPending(id, clock_.now().format());
    // Without a record of it the purchase cannot be made safe, so it is not made.
    if (!txn) return fail(id, "PurchasingUnavailable");
    // Only the new entry is delivered here. Older ones the listener has not accepted stay pending
    // until a later start.
    for (const PurchaseLedger::Entry& e : ledger_.pending())
        if (e.id == *txn) deliver(e, false);
}

bool TestStore::noteBalanceBefore(const std::string& transactionId, long long balance) {
    return ledger_.noteBalanceBefore(transactionId, balance);
}

void TestStore::deliver(const PurchaseLedger::Entry& entry, bool redelivered) {
    // Without a listener the entry is not marked, so it stays pending rather than being lost.
    if (!listener_) return;
    StoreTransaction t;
    t.transactionId = entry.id;
    t.productId = entry.productId;
    t.redelivered = redelivered;
    t.balanceBefore = entry.balanceBefore;
    // A false answer also leaves the entry pending. Marking it before the call would lose the
    // purchase if the game stopped while handling it.
    if (listener_->ProcessPurchase(t)) ledger_.markConsumed(entry.id);
}

}  // namespace qv
