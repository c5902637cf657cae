#pragma once

#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

class Wiring;

class Label;
class Image;
class Object;

/// Every coin counter of the screen and the shops' looks. The counters follow the balance over
/// one second from the previous target; the shop buttons are coloured by whether their item is
/// unlocked and affordable, the ability charges are shown with a plus button at none, and a
/// bought ability's picture flashes. The main-menu driver calls CustomUpdate every frame.
class TransactionDisplay final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    /// Every coin counter; all show the same number.
    std::vector<Label*> topCoinsTotalTMP;
    /// Seconds a balance animation lasts.
    static constexpr float totalCoinTime = 1.0f;
    float coinTimer = 0;
    /// Balance at the start of the running animation.
    int coinsValue = 0;
    /// The same start balance; equals the balance when no animation runs.
    int coinsDisplay = 0;
    /// Least interval between two refreshes of the counters.
    static constexpr float coinsDelay = 0.01f;
    float coinsDelayCounter = 0.011f;
    /// The balance the animation runs towards.
    int lastDataCoins = 0;
    /// Colour of a locked or unaffordable shop button.
    Color disabledBubbleColor{0.62f, 0.6f, 0.7f, 1};
    /// Shop slots 0..4: five charges of A, B, C; a charge for a video; the fifth item.
    std::array<Image*, 5> buttons{};
    std::array<Object*, 5> coins{};
    /// Price labels (slot 3 has none).
    std::array<Label*, 5> texts{};
    std::array<Object*, 4> shopLocks{};
    /// Flash colour of a bought ability's picture.
    Color purchColor{1, 1, 1, 1};
    std::vector<Image*> candyStoreImages;
    std::vector<Color> candyStoreColors;
    /// Flash progress per picture, 0..1 (1: no flash). Made on the first frame.
    std::vector<float> lerpPurchFloats;
    static constexpr float purchColorSpeed = 2.3f;
    /// Charges of A, B, C on the play screen's buttons.
    std::array<Label*, 3> abilQuantities{};
    /// Shown on an ability's button while it has no charge.
    std::array<Object*, 3> plusAbilButtons{};
    /// Price labels of the four coin packs.
    std::array<Label*, 4> coinShopPricesTMP{};
    /// The charges as the ability shop shows them beside each ability ("5 charges" look).
    std::array<Label*, 3> shopQuantities{};

    /// The fifth slot's price.
    static constexpr int SLOT4_PRICE = 100;

    void OnStart() override;
    /// One frame of the balance animation and of the purchase flashes, by the scene's frame time.
    void CustomUpdate();
    /// Refreshes the shop buttons' colours, locks, prices and the charge labels.
    void UpdateEffects();
    /// Starts the flash of ability picture `index`.
    void PurchColorEffect(int index);

    /// The number the counters show now.
    int shownCoins() const { return shown_; }

private:
    void ShowCoins(int value);
    int shown_ = 0;
};

}  // namespace qv
