/*
 * Polls the context's store on each update and copies its pending product into the labels. The two
 * button handlers only pass the answer on; the root is hidden by the next update that finds
 * nothing pending.
 */
#include "services/TestStoreScreen.h"

#include "economy/Purchaser.h"
#include "platform/core/Context.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/services/TestStore.h"
#include "platform/ui/Label.h"
#include "state/DataHolder.h"
#include "state/Texts.h"

namespace qv {

namespace {}  // namespace

TestStore* TestStoreScreen::store() const {
    // Null without a context or when its purchases object is not a TestStore; the screen then
    // stays hidden and both buttons do nothing.
    return scene().hasContext() ? dynamic_cast<TestStore*>(scene().context().purchases) : nullptr;
}

void TestStoreScreen::OnUpdate(float) {
    TestStore* s = store();
    const StoreProduct* asked = s ? s->awaitingConfirmation() : nullptr;
    if (!asked) {
        if (root->activeSelf()) root->setActive(false);
        return;
    }
    if (!root->activeSelf()) root->setActive(true);
    // -1 marks a product outside kProducts, shown by its raw id with a blank amount.
    int pack = -1;
    for (size_t i = 0; i < Purchaser::kProducts.size(); ++i)
        if (asked->id == Purchaser::kProducts[i]) pack = static_cast<int>(i);
    productTMP->text = pack >= 0 ? Text(coinPackName(pack)) : asked->id;
    amountTMP->text = pack >= 0 ? Text(coinPackSize(pack)) : "";
    priceTMP->text = asked->localizedPriceString;
}

void TestStoreScreen::ConfirmPurchase() {
    if (TestStore* s = store()) s->ConfirmPurchase();
}

void TestStoreScreen::CancelPurchase() {
    if (TestStore* s = store()) s->CancelPurchase();
}

void TestStoreScreen::checkWiring(Wiring& w) const {
    w.need(root, "root");
    w.need(productTMP, "productTMP");
    w.need(amountTMP, "amountTMP");
    w.need(priceTMP, "priceTMP");
}

}  // namespace qv
