#include "services/TestStoreScreen.h"

#include "economy/Purchaser.h"
#include "platform/core/Context.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/services/TestStore.h"
#include "platform/ui/Label.h"
#include "state/DataHolder.h"

namespace qv {

namespace {
std::string text(int id) {
    if (!DataHolder::translationData || id < 0) return "";
    const auto& t = DataHolder::translationData->translations;
    return static_cast<size_t>(id) < t.size() ? t[static_cast<size_t>(id)] : "";
}
constexpr int kPackName = 144;
constexpr int kPackSize = 148;
}  // namespace

TestStore* TestStoreScreen::store() const {
    return scene().hasContext() ? dynamic_cast<TestStore*>(scene().context().purchases) : nullptr;
}

void TestStoreScreen::OnUpdate(float) {
    TestStore* s = store();
    const StoreProduct* asked = s ? s->awaitingConfirmation() : nullptr;
    if (!root) return;
    if (!asked) {
        if (root->activeSelf()) root->setActive(false);
        return;
    }
    if (!root->activeSelf()) root->setActive(true);
    int pack = -1;
    for (size_t i = 0; i < Purchaser::kProducts.size(); ++i)
        if (asked->id == Purchaser::kProducts[i]) pack = static_cast<int>(i);
    if (productTMP) productTMP->text = pack >= 0 ? text(kPackName + pack) : asked->id;
    if (amountTMP) amountTMP->text = pack >= 0 ? text(kPackSize + pack) : "";
    if (priceTMP) priceTMP->text = asked->localizedPriceString;
}

void TestStoreScreen::ConfirmPurchase() {
    if (TestStore* s = store()) s->ConfirmPurchase();
}

void TestStoreScreen::CancelPurchase() {
    if (TestStore* s = store()) s->CancelPurchase();
}

}  // namespace qv
