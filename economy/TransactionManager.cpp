/*
 * Carries out the shops' trades on the light save record. A purchase with coins checks first, then
 * takes the price, adds the goods and lets Changed refresh the shop and save; a refusal returns
 * before the record is touched. Video rewards run in two halves: the button queues a callback with
 * the advertising component, and RewardCoins or DisplayReward pays when that callback is run.
 * OnCreate has to come before a trade, since Changed relies on tDS, and it registers the object in
 * Purchaser::tMS so that store purchases can reach BuyCoins.
 */
#include "economy/TransactionManager.h"

#include <string>

#include "economy/LifeManager.h"
#include "economy/Purchaser.h"
#include "economy/TransactionDisplay.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Lerpable.h"
#include "platform/core/Context.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/ui/AlphaGroup.h"
#include "popups/PopupControls.h"
#include "services/AdManager.h"
#include "services/AudioManagerPersistant.h"
#include "services/GameSounds.h"
#include "state/DataHolder.h"
#include "state/Texts.h"

namespace qv {

namespace {
int completedLevels() { return static_cast<int>(DataHolder::DataHeavy().levelsAndStarsCompleted.size()); }

// Returns a reference into the live record, so adding to it changes what the next save writes.
// Values other than 0 and 1 give C; callers keep to 0..2.
int& chargesOf(int ability) {
    SeriaDataLight& light = DataHolder::DataLight();
    return ability == 0 ? light.abilityA : ability == 1 ? light.abilityB : light.abilityC;
}
}  // namespace

TransactionManager::TransactionManager() {
    // invoke and cancelInvoke refer to the method by this text, so it must match the name used in
    // UnDisplayRewards and DisplayReward.
    bind("HideDisplayRewardHighlight", [this] { HideDisplayRewardHighlight(); });
    bind("RewardCoins", [this] { RewardCoins(); });
    bind("DisplayReward", [this] { DisplayReward(); });
}

TransactionManager::~TransactionManager() {
    // Another manager may have registered itself since; clearing without the test would cut the
    // purchaser off from that one.
    if (Purchaser::tMS == this) Purchaser::tMS = nullptr;
}

void TransactionManager::OnCreate() {
    tDS = object().get<TransactionDisplay>();
    Purchaser::tMS = this;
}

// Call it once, after the last change of a trade: the looks are computed from the new values, and
// one save then holds both the price and the goods.
void TransactionManager::Changed() {
    tDS->UpdateEffects();
    // Coins and charges live in the one light record, written whole and atomically: a crash can
    // never keep the one change without the other.
    DataHolder::SaveLightData(false);
}

// Nothing has been charged when this runs and the callers return right after it, so the player has
// to press the buy button again once there are coins.
void TransactionManager::CoinShopDetour(const char* back) {
    pCS->TriggerCoinShop();
    pCS->orderedMethods.push(back);
}

void TransactionManager::BuyLives() {
    SeriaDataLight& light = DataHolder::DataLight();
    if (light.coins < LIVES_PRICE) {
        CoinShopDetour("TriggerGetLives");
        return;
    }
    light.coins -= LIVES_PRICE;
    // Assigned, not added, so a refill cannot go over the maximum.
    light.lives = LifeManager::MAX_LIVES;
    lMS->UpdateLives();
    pCS->TrigClose();
    GameSounds::PlaySoundOneShotVol(Sound::Purchase, 1);
    Changed();
}

void TransactionManager::BuyCoins(int index) {
    // Guards both pack tables, which are indexed with this number below.
    if (index < 0 || index > 3) return;
    DataHolder::DataLight().coins += packCoins[static_cast<size_t>(index)];
    Changed();
    // The coins are already saved here, so without popups just the message is lost. It names
    // packGift, not the total: pack 1 adds 4600 coins and shows 100.
    if (pCS)
        pCS->TriggerGeneric(Text(TextId::PurchaseComplete),
                            Text(TextId::CoinCreditBefore) + std::to_string(packGift[static_cast<size_t>(index)]) +
                                Text(TextId::CoinCreditAfter),
                            Sound::CoinPackCredit, false, true, true, "");
}

void TransactionManager::AdForCoins() {
    GameSounds::PlaySoundOneShotVol(Sound::Click, 1);
    DataHolder::onFailTarget = "TriggerCoinShop";
    AdManager* ads = DataHolder::adMS;
    if (!ads) return;
    // Queued before the video is requested, so the reward is in place however soon the component
    // runs it.
    ads->myDelegate.push_back([this] { RewardCoins(); });
    ads->ShowRewardedAd();
}

void TransactionManager::RewardCoins() {
    DataHolder::DataLight().coins += rewardCoins;
    Changed();
}

void TransactionManager::BuyAbilities(int index) {
    if (index >= 0 && index <= 2) {
        const size_t k = static_cast<size_t>(index);
        if (completedLevels() < DataHolder::abunlockLvls[k]) return;
        SeriaDataLight& light = DataHolder::DataLight();
        if (light.coins < DataHolder::abilPrices[k]) {
            CoinShopDetour("TriggerCandyShop");
            return;
        }
        light.coins -= DataHolder::abilPrices[k];
        tDS->PurchColorEffect(index);
        chargesOf(index) += 5;
        Changed();
        GameSounds::PlaySoundOneShotVol(Sound::Purchase, 1);
        return;
    }
    // Indexes outside 0..3 end here, as does slot 3 while ability A is still locked.
    if (index != 3 || completedLevels() < DataHolder::abunlockLvls[0]) return;
    if (lastGiftID != -1) {
        UnDisplayRewards();
        lastGiftID = -1;
    }
    DataHolder::onFailTarget = "TriggerCandyShop";
    if (AdManager* ads = DataHolder::adMS) {
        ads->myDelegate.push_back([this] { DisplayReward(); });
        ads->ShowRewardedAd();
    }
    GameSounds::PlaySoundOneShotVol(Sound::Click, 1);
}

void TransactionManager::BuyAbilitySampler() {
    SeriaDataLight& light = DataHolder::DataLight();
    if (light.coins < TransactionDisplay::SLOT4_PRICE) {
        CoinShopDetour("TriggerCandyShop");
        return;
    }
    light.coins -= TransactionDisplay::SLOT4_PRICE;
    // Unlock levels play no part: each ability gets a charge, also one whose own slot is still
    // locked. With 140 coins, 40 remain.
    for (int k = 0; k < 3; ++k) {
        chargesOf(k) += 1;
        tDS->PurchColorEffect(k);
    }
    Changed();
    GameSounds::PlaySoundOneShotVol(Sound::Purchase, 1);
}

void TransactionManager::DisplayReward() {
    // A hide still waiting from the previous gift would otherwise blank the new highlight.
    cancelInvoke("HideDisplayRewardHighlight");
    const int c = completedLevels();
    // Without a context or generator the draw gives 0, so the gift is A.
    Random* random = scene().hasContext() ? scene().context().random : nullptr;
    auto draw = [random](int n) { return random ? random->range(0, n) : 0; };
    // Each ability is given one level after the shop unlocks it.
    int ability = 0;
    // Strictly greater, unlike the shop's test: if C unlocked at 10, the shop would sell it from
    // 10 won levels and the gift draw would include it from 11.
    if (c > DataHolder::abunlockLvls[2])
        ability = draw(3);
    else if (c > DataHolder::abunlockLvls[1])
        ability = draw(2);
    chargesOf(ability) += 1;
    if (Animator* a = abilityBoosterAnims[static_cast<size_t>(ability)]) a->setTrigger("Entry");
    lastGiftID = ability;
    if (lerpable) {
        lerpable->scaleLerp = true;
        lerpable->cgLerp = true;
    }
    Changed();
    GameSounds::PlaySoundOneShotVol(Sound::Click, 1);
}

void TransactionManager::UnDisplayRewards() {
    if (lastGiftID < 0 || lastGiftID > 2) return;
    if (Animator* a = abilityBoosterAnims[static_cast<size_t>(lastGiftID)]) a->setTrigger("Exit");
    // Cleared at once, so a second call does nothing while the delayed hide is pending.
    lastGiftID = -1;
    invoke("HideDisplayRewardHighlight", 0.35f);
}

void TransactionManager::HideDisplayRewardHighlight() {
    // Leaves the highlight at full scale, invisible and with both tweens stopped, the state from
    // which the next DisplayReward starts.
    lerpable->object().localScale = {1, 1, 1};
    if (auto* cg = lerpable->object().get<AlphaGroup>()) cg->alpha = 0;
    lerpable->scaleLerp = false;
    lerpable->cgLerp = false;
}

void TransactionManager::checkWiring(Wiring& w) const {
    w.need(pCS, "pCS");
    w.need(lMS, "lMS");
    // Before OnCreate has run tDS is still null, so the check then looks the display up itself.
    w.need(tDS ? tDS : object().get<TransactionDisplay>(), "tDS");  // taken from this object
    w.need(abilityBoosterAnims, "abilityBoosterAnims");
    w.need(lerpable, "lerpable");
}

}  // namespace qv
