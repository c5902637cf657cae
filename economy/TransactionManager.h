#pragma once

#include <array>

#include "platform/core/Component.h"

namespace qv {

class Wiring;

class PopupControls;
class LifeManager;
class TransactionDisplay;
class Animator;
class Lerpable;

/// The shops' transactions: a full refill of lives for 50 coins, five charges of an ability for
/// its price, a charge as a gift for a watched video, coins for a watched video, the fifth
/// slot's sampler, and the crediting of a bought coin pack. Every change of coins or charges is
/// saved at once. Short of coins, a purchase opens the coin shop and the shop the player came
/// from comes back when it closes.
class TransactionManager final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    TransactionManager();
    ~TransactionManager() override;

    PopupControls* pCS = nullptr;
    LifeManager* lMS = nullptr;
    /// The display on the same object (taken on creation).
    TransactionDisplay* tDS = nullptr;
    /// Coins paid for a watched coin video.
    static constexpr int rewardCoins = 35;
    /// The gift highlight of ability A, B, C in the ability shop ("Entry", "Exit").
    std::array<Animator*, 3> abilityBoosterAnims{};
    /// Ability whose gift highlight is shown, -1 for none.
    int lastGiftID = -1;
    /// The gift highlight's tween (its scale and fade).
    Lerpable* lerpable = nullptr;

    /// Price of a refill of lives.
    static constexpr int LIVES_PRICE = 50;
    /// Coins added by pack 0..3, and the gift number its message shows.
    static constexpr std::array<int, 4> packCoins{1050, 4600, 15150, 40200};
    static constexpr std::array<int, 4> packGift{50, 100, 150, 200};

    void OnCreate() override;

    /// The get-lives popup's refill button.
    void BuyLives();
    /// A coin pack 0..3 was bought.
    void BuyCoins(int index);
    /// The coin shop's video button.
    void AdForCoins();
    /// The ability shop: 0, 1, 2 buy five charges of A, B, C; 3 asks for the gift video.
    void BuyAbilities(int index);
    /// The fifth slot: one charge of each help for 100 coins.
    void BuyAbilitySampler();
    /// Takes the gift highlight away; only while one is shown.
    void UnDisplayRewards();

    // The reward steps of the videos, run by the advertising component.
    void RewardCoins();
    void DisplayReward();

private:
    void HideDisplayRewardHighlight();
    /// Short of coins: the coin shop, and `back` reopens when it closes.
    void CoinShopDetour(const char* back);
    void Changed();
};

}  // namespace qv
