#include "economy/Purchaser.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "economy/TransactionManager.h"
#include "platform/core/Context.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/io/Storage.h"
#include "platform/services/Reachability.h"
#include "platform/ui/Label.h"
#include "popups/PopupControls.h"
#include "state/DataHolder.h"
#include "state/Texts.h"

namespace qv {

namespace {

constexpr TextId kConnectionProblem = TextId::ConnectionProblem;
constexpr TextId kStoreUnavailable = TextId::StoreUnavailable;
constexpr TextId kCheckConnection = TextId::CheckConnection;

/// The coins the light save file holds now, as a fresh start would read them.
std::optional<int> savedCoins() {
    const auto path = DataHolder::lightFilePath();
    if (path.empty()) return std::nullopt;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string bytes;
    char buf[8192];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    const auto record = SeriaDataLight::fromJsonText(bytes, SeriaDataLight());
    if (!record) return std::nullopt;
    return record->coins;
}

}  // namespace

Purchaser::~Purchaser() {
    if (listeningTo_) listeningTo_->removeListener(*this);
}

void Purchaser::ResetStatics() {
    tMS = nullptr;
    m_StoreController = nullptr;
    m_StoreExtensionProvider = nullptr;
}

PurchaseService* Purchaser::service() const { return scene().hasContext() ? scene().context().purchases : nullptr; }

bool Purchaser::decimalComma() const {
    // Languages that write "0,99" (the device's number format).
    static const char* const comma[] = {"el", "de", "fr", "es", "it", "pt", "nl", "ru", "pl", "tr",
                                        "sv", "da", "fi", "nb", "cs", "ro", "hu", "bg", "uk", "id"};
    const std::string lang = scene().hasContext() ? scene().context().systemLanguage : "en";
    for (const char* c : comma)
        if (lang == c) return true;
    return false;
}

void Purchaser::OnStart() {
    // A controller from an earlier instance of this run: only the labels need filling.
    if (m_StoreController && m_StoreController == service()) {
        // This instance hears the store from now on.
        listeningTo_ = m_StoreController;
        m_StoreController->initialize(*this, std::vector<std::string>(kProducts.begin(), kProducts.end()));
        SetCurrencies();
        return;
    }
    m_StoreController = m_StoreExtensionProvider = nullptr;
    InitializePurchasing();
}

bool Purchaser::IsInitialized() const { return m_StoreController != nullptr && m_StoreExtensionProvider != nullptr; }

void Purchaser::InitializePurchasing() {
    if (IsInitialized()) return;
    PurchaseService* s = service();
    if (!s) return;
    listeningTo_ = s;
    s->initialize(*this, std::vector<std::string>(kProducts.begin(), kProducts.end()));
}

void Purchaser::OnInitialized() {
    m_StoreController = m_StoreExtensionProvider = service();
    SetCurrencies();
}

void Purchaser::OnInitializeFailed(const std::string& reason) {
    // Nothing to show: the next purchase attempt starts the service again.
    (void)reason;
}

std::string Purchaser::PlainNumber(double value, bool comma) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", value);
    std::string s = buf;
    // A plain decimal: no trailing zeros after the point, no point without decimals.
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (comma)
        for (char& c : s)
            if (c == '.') c = ',';
    return s;
}

std::optional<std::array<std::string, 4>> Purchaser::PriceLabels(const std::array<StoreProduct, 4>& packs, bool comma) {
    const std::string& probe = packs[1].localizedPriceString;
    if (probe.empty()) return std::nullopt;
    std::array<std::string, 4> out;
    const bool storeStrings =
        probe.rfind("$", 0) == 0 || probe.rfind("\u00A3", 0) == 0 || probe.rfind("\u00A5", 0) == 0;
    if (storeStrings) {
        for (size_t i = 0; i < 4; ++i) out[i] = packs[i].localizedPriceString;
        return out;
    }
    if (packs[0].isoCurrencyCode == "EUR") return std::nullopt;
    for (size_t i = 0; i < 4; ++i)
        out[i] = packs[0].isoCurrencyCode + " " + PlainNumber(packs[i].localizedPrice, comma);
    return out;
}

void Purchaser::SetCurrencies() {
    if (!m_StoreController) return;
    std::array<StoreProduct, 4> packs;
    for (size_t i = 0; i < 4; ++i)
        if (const StoreProduct* p = m_StoreController->product(kProducts[i])) packs[i] = *p;
    const auto labels = PriceLabels(packs, decimalComma());
    if (!labels) return;
    for (size_t i = 0; i < 4; ++i)
        if (prices[i]) prices[i]->text = (*labels)[i];
}

void Purchaser::Message(TextId bodyText) {
    DataHolder::onFailTarget = "TriggerCoinShop";
    pCS->TriggerGeneric(Text(kConnectionProblem), Text(bodyText), Sound::Click, false, true, true, "");
}

void Purchaser::BuyConsumable(const std::string& consumableID) {
    const Reachability* net = scene().hasContext() ? scene().context().reachability : nullptr;
    if (net && !const_cast<Reachability*>(net)->networkReachable()) {
        Message(kCheckConnection);
        return;
    }
    BuyProductID(consumableID);
}

void Purchaser::BuyProductID(const std::string& productId) {
    if (!IsInitialized()) {
        Random* random = scene().hasContext() ? scene().context().random : nullptr;
        Message(random && random->range(0, 2) == 1 ? kCheckConnection : kStoreUnavailable);
        InitializePurchasing();
        return;
    }
    std::string id = productId;
    for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const StoreProduct* p = m_StoreController->product(id);
    if (p && p->availableToPurchase) {
        m_StoreController->initiatePurchase(id);
        return;
    }
    Message(kStoreUnavailable);
}

bool Purchaser::ProcessPurchase(const StoreTransaction& t) {
    int pack = -1;
    for (size_t i = 0; i < kProducts.size(); ++i)
        if (t.productId == kProducts[i]) pack = static_cast<int>(i);
    // Not one of ours: completed without paying anything.
    if (pack < 0) return true;
    SeriaDataLight& light = DataHolder::DataLight();
    // Stopped after the coins were saved and before the store heard of it: they are in the
    // balance already (nothing changes coins before the store hands it over at the start).
    if (t.balanceBefore && light.coins != *t.balanceBefore) return true;
    if (!tMS || !m_StoreController) return false;
    // The file must hold exactly the balance noted, so the next start can tell.
    DataHolder::SaveLightData(false);
    if (savedCoins() != light.coins) return false;
    if (!m_StoreController->noteBalanceBefore(t.transactionId, light.coins)) return false;
    tMS->BuyCoins(pack);
    // Consumed only once the save holds the coins; otherwise it comes back on the next start.
    return savedCoins() == DataHolder::DataLight().coins;
}

void Purchaser::OnPurchaseFailed(const std::string& productId, const std::string& reason) {
    // Whatever the reason (the player's cancellation included): nothing shown, nothing changed.
    (void)productId;
    (void)reason;
}

void Purchaser::checkWiring(Wiring& w) const {
    w.need(pCS, "pCS");
    w.need(prices, "prices");
}

}  // namespace qv
