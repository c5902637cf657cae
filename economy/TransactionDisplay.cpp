/*
 * Keeps the coin counters, shop buttons and charge labels in step with the light save record,
 * which it reads and does not change. CustomUpdate polls the balance on each call, so code that
 * pays or charges coins need not start the count itself. Button colours, locks and charge labels
 * change just in UpdateEffects, so whoever alters coins, charges or won levels has to call it.
 * OnStart must come first: it sizes the flash list and takes the present balance as the start,
 * which keeps a scene from opening with a count-up.
 */
#include "economy/TransactionDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "state/DataHolder.h"
#include "state/PlayerSettings.h"

namespace qv {

namespace {
constexpr Color kWhite{1, 1, 1, 1};

int completedLevels() { return static_cast<int>(DataHolder::DataHeavy().levelsAndStarsCompleted.size()); }

// Shop colours multiply into the graphic's own, as a tint: white leaves it as drawn.
void tint(Image* img, Color c) {
    if (img) img->tint = c;
}
void tint(Object* o, Color c) {
    if (!o) return;
    if (auto* img = o->get<Image>()) img->tint = c;
}
void tint(Label* l, Color c) {
    if (l) l->color = c;
}
// Calls setActive just on a real change, so a refresh that finds the same state does not switch
// the object again.
void show(Object* o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}
void show(Label* l, bool on) {
    if (l) show(&l->object(), on);
}
}  // namespace

void TransactionDisplay::OnStart() {
    const int balance = DataHolder::DataLight().coins;
    coinsValue = coinsDisplay = lastDataCoins = balance;
    ShowCoins(balance);
    // 1 means finished, so no picture flashes when the scene opens. PurchColorEffect ignores
    // indexes beyond this list.
    lerpPurchFloats.assign(candyStoreImages.size(), 1.f);
    UpdateEffects();
}

void TransactionDisplay::ShowCoins(int value) {
    shown_ = value;
    const std::string s = std::to_string(value);
    for (Label* l : topCoinsTotalTMP)
        if (l) l->text = s;
}

void TransactionDisplay::CustomUpdate() {
    const float dt = scene().deltaTime();
    const int balance = DataHolder::DataLight().coins;
    if (coinsDisplay != balance) {
        if (lastDataCoins != balance) {
            // The balance moved since the last look: start over from the previous target, not
            // from the number on screen.
            coinsValue = coinsDisplay = lastDataCoins;
            coinTimer = 0;
            lastDataCoins = balance;
        }
        coinTimer += dt;
        coinsDelayCounter += dt;
        const float t = clamp01(coinTimer / totalCoinTime);
        // The last frame gets through whatever the delay, since the counters must end on the exact
        // balance.
        if (coinsDelayCounter >= coinsDelay || t >= 1) {
            // The start values stay fixed during the run, so each number is worked out afresh and
            // rounding errors do not add up. From 100 to 150 at t = 0.5 the step is 25 and the
            // counters show 125.
            const int step = roundHalfEven(t * static_cast<float>(std::abs(coinsValue - balance)));
            ShowCoins(coinsDisplay >= balance ? coinsDisplay - step : coinsDisplay + step);
            coinsDelayCounter = 0;
            if (t >= 1) coinsDisplay = coinsValue = lastDataCoins = balance;
        }
    }

    // With reduced motion the flash starts halfway to the picture's own colour.
    const bool soft = PlayerSettings::current().reducedMotion;
    for (size_t i = 0; i < lerpPurchFloats.size() && i < candyStoreImages.size(); ++i) {
        if (lerpPurchFloats[i] >= 1) continue;
        // At 2.3 per second a flash lasts about 0.43 s. The value may pass 1; the picture then
        // gets exactly its own colour and is skipped from the next frame on.
        lerpPurchFloats[i] += purchColorSpeed * dt;
        const Color own = i < candyStoreColors.size() ? candyStoreColors[i] : kWhite;
        const Color from = soft ? lerp(purchColor, own, 0.5f) : purchColor;
        if (candyStoreImages[i])
            candyStoreImages[i]->color = lerpPurchFloats[i] >= 1 ? own : lerp(from, own, lerpPurchFloats[i]);
    }
}

void TransactionDisplay::UpdateEffects() {
    const int c = completedLevels();
    const SeriaDataLight& light = DataHolder::DataLight();
    const int balance = light.coins;

    for (size_t k = 0; k < 3; ++k) {
        const bool unlocked = c >= DataHolder::abunlockLvls[k];
        const bool affordable = balance >= DataHolder::abilPrices[k];
        const Color look = unlocked && affordable ? kWhite : disabledBubbleColor;
        tint(buttons[k], unlocked ? look : disabledBubbleColor);
        // Coin and price are hidden while the slot is locked, so their tint can wait until it
        // opens.
        if (unlocked) {
            tint(coins[k], look);
            tint(texts[k], look);
        }
        show(coins[k], unlocked);
        show(texts[k], unlocked);
        show(shopLocks[k], !unlocked);
    }

    // Slot 3 costs a video, not coins, so it follows ability A's unlock level and ignores the
    // balance.
    const bool giftUnlocked = c >= DataHolder::abunlockLvls[0];
    tint(buttons[3], giftUnlocked ? kWhite : disabledBubbleColor);
    if (giftUnlocked) tint(coins[3], kWhite);
    show(coins[3], giftUnlocked);
    show(shopLocks[3], !giftUnlocked);

    // Slot 4 has no lock: the balance alone decides, and exactly the price is enough.
    const Color slot4 = balance >= SLOT4_PRICE ? kWhite : disabledBubbleColor;
    tint(buttons[4], slot4);
    tint(coins[4], slot4);
    tint(texts[4], slot4);

    const std::array<int, 3> charges{light.abilityA, light.abilityB, light.abilityC};
    for (size_t k = 0; k < 3; ++k) {
        // At zero the play screen swaps the number for the plus button, while the shop prints 0.
        const bool none = charges[k] < 1;
        show(plusAbilButtons[k], none);
        if (abilQuantities[k]) abilQuantities[k]->text = none ? "" : std::to_string(charges[k]);
        if (shopQuantities[k]) shopQuantities[k]->text = std::to_string(std::max(0, charges[k]));
    }
}

void TransactionDisplay::PurchColorEffect(int index) {
    // Only resets the progress; CustomUpdate paints it. A repeat during a flash starts it over.
    if (index >= 0 && static_cast<size_t>(index) < lerpPurchFloats.size())
        lerpPurchFloats[static_cast<size_t>(index)] = 0;
}

void TransactionDisplay::checkWiring(Wiring& w) const {
    w.need(buttons, "buttons");
    w.need(coins, "coins");
    // Slot 3 (a charge for a video) has no price.
    for (size_t k : {0, 1, 2, 4}) w.need(texts[k], "texts[" + std::to_string(k) + "]");
    w.need(shopLocks, "shopLocks");
    w.need(abilQuantities, "abilQuantities");
    w.need(plusAbilButtons, "plusAbilButtons");
    w.need(coinShopPricesTMP, "coinShopPricesTMP");
    w.need(shopQuantities, "shopQuantities");
}

}  // namespace qv
