#pragma once

#include "platform/core/Component.h"

namespace qv {

class Wiring;

class Label;
class TestStore;

/// The test store's own confirmation screen: shown while the store waits for the player's
/// answer, with the pack and its price; its buttons ConfirmPurchase and CancelPurchase answer
/// the store. It says plainly that no money is charged.
class TestStoreScreen final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    /// The screen's root, shown and hidden with the store's question.
    Object* root = nullptr;
    Label* productTMP = nullptr;
    Label* amountTMP = nullptr;
    Label* priceTMP = nullptr;

    void OnUpdate(float dt) override;
    void ConfirmPurchase();
    void CancelPurchase();

private:
    TestStore* store() const;
};

}  // namespace qv
