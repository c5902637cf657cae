#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/PurchaseLedger.h"
#include "platform/services/Purchases.h"

namespace qv {

class Clock;
class Storage;

/// The purchase service of the desktop build: a store that takes no money. Its products and
/// prices come from a catalogue file in the data dir (written with the four packs at their
/// default prices when missing, so a tester can edit it); a purchase waits for the player to
/// confirm or cancel it on the store's own screen; every paid purchase goes through the ledger.
class TestStore final : public PurchaseService {
public:
    static constexpr std::string_view kCatalogueFile = "store-catalogue.json";

    /// How the catalogue says a confirmed purchase ends.
    enum class Outcome { Paid, Declined };
    struct CatalogueEntry {
        StoreProduct product;
        Outcome outcome = Outcome::Paid;
    };

    TestStore(Storage& storage, const Clock& clock);

    /// The catalogue written when none exists: the four coin packs in US dollars.
    static std::string defaultCatalogueText();

    void initialize(StoreListener& listener, const std::vector<std::string>& consumableIds) override;
    void removeListener(StoreListener& listener) override {
        if (listener_ == &listener) listener_ = nullptr;
    }
    bool initialized() const override { return initialized_; }
    const StoreProduct* product(const std::string& id) const override;
    void initiatePurchase(const std::string& productId) override;
    bool noteBalanceBefore(const std::string& transactionId, long long balance) override;
    std::string name() const override { return "Test store"; }

    /// The product waiting for the player's answer on the store's screen, if any.
    const StoreProduct* awaitingConfirmation() const;
    /// The player pays (nothing is charged: this store only records it).
    void ConfirmPurchase();
    void CancelPurchase();

    const PurchaseLedger& ledger() const { return ledger_; }
    /// Why the catalogue could not be used, when it could not ("" otherwise).
    const std::string& catalogueProblem() const { return catalogueProblem_; }

private:
    bool loadCatalogue();
    void deliver(const PurchaseLedger::Entry& entry, bool redelivered);
    void fail(const std::string& productId, const std::string& reason);

    Storage& storage_;
    const Clock& clock_;
    PurchaseLedger ledger_;
    StoreListener* listener_ = nullptr;
    bool initialized_ = false;
    bool failInitialization_ = false;
    std::map<std::string, CatalogueEntry> catalogue_;
    std::map<std::string, StoreProduct> products_;
    std::optional<std::string> awaiting_;
    std::string catalogueProblem_;
};

}  // namespace qv
