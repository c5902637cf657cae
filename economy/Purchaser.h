#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/services/Purchases.h"
#include "state/TextId.h"

namespace qv {

class Wiring;

class TransactionManager;
class PopupControls;
class Label;

/// Sells the four coin packs through the purchase service: configures the products, fills the
/// coin shop's price labels with the store's prices, starts a purchase when a pack button is
/// pressed and hands a completed one to the coin economy (BuyCoins), which pays it. A purchase is
/// credited exactly once, also when the game is stopped in the middle: the store keeps it pending
/// until the save that holds the coins is written, and hands it over again on the next start.
/// The service state is static: shared by all instances, kept across scenes.
class Purchaser final : public Component, public StoreListener {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    ~Purchaser() override;

    /// The coin economy; the TransactionManager of the main scene stores itself here on creation
    /// and clears it when it goes away.
    static inline TransactionManager* tMS = nullptr;
    /// The purchase service, set once its initialisation succeeded (also its extension provider:
    /// the desktop's service is both).
    static inline PurchaseService* m_StoreController = nullptr;
    static inline PurchaseService* m_StoreExtensionProvider = nullptr;

    static constexpr const char* kproductID_A = "qv_pack_0.99";
    static constexpr const char* kproductID_B = "qv_pack_2.99";
    static constexpr const char* kproductID_C = "qv_pack_9.99";
    static constexpr const char* kproductID_D = "qv_pack_19.99";
    static constexpr std::array<const char*, 4> kProducts{kproductID_A, kproductID_B, kproductID_C, kproductID_D};

    /// Shows the messages of a purchase that cannot start.
    PopupControls* pCS = nullptr;
    /// The coin shop's four price labels, in pack order.
    std::array<Label*, 4> prices{};

    void OnStart() override;

    /// The pack buttons of the coin shop, each with its product id.
    void BuyConsumable(const std::string& consumableID);
    void InitializePurchasing();
    bool IsInitialized() const;
    void BuyProductID(const std::string& productId);
    /// The price labels from the store's prices.
    void SetCurrencies();

    // The purchase service's callbacks.
    void OnInitialized() override;
    void OnInitializeFailed(const std::string& reason) override;
    bool ProcessPurchase(const StoreTransaction& transaction) override;
    void OnPurchaseFailed(const std::string& productId, const std::string& reason) override;

    /// The four labels from the store's products, or nothing when the shop's own labels stay:
    /// the store's price strings when pack 1's starts with "$", "£" or "¥"; the shop's euro labels
    /// when pack 0 is in euro; otherwise each pack's currency code, a space and its number in the
    /// device's number format. Nothing, too, while pack 1 has no price string.
    static std::optional<std::array<std::string, 4>> PriceLabels(const std::array<StoreProduct, 4>& packs,
                                                                 bool decimalComma);
    /// The number as a plain decimal ("0.99", "19.99", "5"), with the given separator.
    static std::string PlainNumber(double value, bool decimalComma);

    /// Back to a process start (tests and a new run).
    static void ResetStatics();

private:
    PurchaseService* service() const;
    void Message(TextId bodyText);
    bool decimalComma() const;
    /// The service this instance is the listener of, told when the instance goes away.
    PurchaseService* listeningTo_ = nullptr;
};

}  // namespace qv
