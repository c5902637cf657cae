#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qv {

/// What a store reports about one product.
struct StoreProduct {
    std::string id;
    bool availableToPurchase = false;
    /// The price as the store writes it for the player ("$0.99", "0,99 €").
    std::string localizedPriceString;
    /// ISO 4217 code of the price ("USD", "EUR").
    std::string isoCurrencyCode;
    double localizedPrice = 0;
};

/// A paid purchase the store hands to the game, first when the payment completes and again on
/// every later start until the game has answered that it is processed.
struct StoreTransaction {
    std::string transactionId;
    std::string productId;
    /// Handed over again after the game was stopped before it had finished processing.
    bool redelivered = false;
    /// The coin balance the game noted just before crediting this transaction, if it got that far.
    std::optional<long long> balanceBefore;
};

/// The game's side of a store: the store calls these on the main thread.
class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(const std::string& reason) = 0;
    /// True: processing is complete and the store consumes the purchase. False: it stays
    /// pending and is handed over again on the next start.
    virtual bool ProcessPurchase(const StoreTransaction& transaction) = 0;
    /// The purchase did not complete (the player's cancellation included).
    virtual void OnPurchaseFailed(const std::string& productId, const std::string& reason) = 0;
};

/// An in-app purchase service for consumable products.
class PurchaseService {
public:
    virtual ~PurchaseService() = default;
    /// Starts the service with the consumable product ids; the listener hears the outcome and,
    /// once initialised, every purchase left unfinished by an earlier run.
    virtual void initialize(StoreListener& listener, const std::vector<std::string>& consumableIds) = 0;
    /// The listener goes away: the service stops calling it.
    virtual void removeListener(StoreListener& listener) = 0;
    virtual bool initialized() const = 0;
    /// The product of that id, or nothing when the store does not know it.
    virtual const StoreProduct* product(const std::string& id) const = 0;
    /// Starts buying: the store takes over (its dialogs, the payment) and reports through the
    /// listener.
    virtual void initiatePurchase(const std::string& productId) = 0;
    /// Notes the balance before the game credits a transaction, so that a run stopped between
    /// the credit and the consumption can tell, on the next start, that the credit was saved.
    virtual bool noteBalanceBefore(const std::string& transactionId, long long balance) = 0;
    /// A label for settings and reports ("Test store").
    virtual std::string name() const = 0;
};

}  // namespace qv
