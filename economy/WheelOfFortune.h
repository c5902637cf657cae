#pragma once

#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "state/Sound.h"
#include "state/TextId.h"

namespace qv {

class Wiring;

class Animator;
class Button;
class GameManager_MainMenu;
class Image;
class Label;
class Lerpable;
class Object;
class ParticleEmitter;
class SoundSource;

/// The daily prize wheel: eight sides, one free spin that decelerates smoothly onto the side
/// decided at the moment of the spin, then one more spin for a rewarded advertisement. Coin
/// sides pay 15 or 50 coins with a coin burst, ability sides one charge of an unlocked ability.
/// The turning sound falls in pitch as the wheel slows. The main-menu driver calls CustomUpdate
/// every frame and keeps the back key away while `isSpinning`.
class WheelOfFortune final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    /// Prize of a side: coins (0 for an ability side).
    static constexpr std::array<int, 8> kSideCoins{0, 15, 0, 15, 0, 15, 0, 50};
    /// Sound played when a side pays: the click on ability sides, the coin prize on coin sides.
    static constexpr Sound kAbilitySound = Sound::Click;
    static constexpr Sound kCoinSound = Sound::CoinPrize;
    /// Text of the spin button once a spin has ended (it then closes the wheel).
    static constexpr TextId kCollectText = TextId::Collect;

    WheelOfFortune();

    // --- tuning ---------------------------------------------------------------------------------
    /// Base turning speed, degrees per second.
    float speed = 700;
    /// Mean travel of one spin, degrees.
    float estimatedDegrees = 720;
    /// The spin ends this many degrees before its target; the side is computed with it.
    float preStop = 2.2f;
    /// Ability icon last placed on the wheel; -1 none.
    int lastGiftID = -1;

    // --- scene wiring ---------------------------------------------------------------------------
    int totalSides = 8;
    /// The rotating disc (its local z angle).
    Object* target = nullptr;
    /// Children are the sides in order; each side's child 0 is its coin highlight, child 1 its
    /// ability highlight.
    Object* itemsParent = nullptr;
    Button* spinButton = nullptr;
    Label* spinButtonTMP = nullptr;
    Image* spinPaw = nullptr;
    /// The colour of the spin button's label and paw while the wheel turns.
    Color fadeColor{1, 1, 1, 0.45f};
    Object* noThanks = nullptr;
    /// The extra-spin button's animator; the same object carries the button.
    Animator* adButtonAnim = nullptr;
    /// The icons of abilities A, B, C.
    std::array<Animator*, 3> abilityBoosterAnims{};
    ParticleEmitter* ps_Coins = nullptr;
    /// The turning sound (a loop); none where the game has no sound output.
    SoundSource* audioSource = nullptr;
    GameManager_MainMenu* gMMS = nullptr;

    // --- run-time state (degrees) -------------------------------------------------------------
    float currentSpeed = 0;
    /// Target angle of the running spin; always negative.
    float totalDegrees = 0;
    float yRotation = 0;
    bool isSpinning = false;
    int sideToSpinTo = 0;
    /// Spins taken since the wheel was made; the spin button spins only while it is 0.
    int timesSpinned = 0;
    bool viewedAd = false;

    /// Advances a running spin by the scene's frame time; arithmetic only, allocates nothing.
    void CustomUpdate();
    /// The spin button: the free spin, or closing the wheel once a spin was taken.
    void Spin(bool ignoreSound);
    /// The spin itself, once its travel `r` (540..900 degrees) is drawn: target, side, the
    /// beginner's shift, the buttons, the sounds.
    void StartSpin(float r, bool ignoreSound);
    /// The extra-spin button: one more spin for a rewarded advertisement.
    void RequestSpinRewardAd();
    /// The advertisement was watched: the second spin, without the click.
    void SpinRewardAd();

    /// The side for a target angle: floor((fmod(total, 360) + preStop + 360) / (360 / sides));
    /// 8 (within preStop of a full turn) pays as side 0.
    int SideFor(float total) const;
    /// The side that pays: sideToSpinTo with 8 as 0.
    int PrizeSide() const { return sideToSpinTo % 8; }
    /// Pitch of the turning sound for the current speed: 1, falling linearly to 0 once the
    /// remaining travel is under |totalDegrees| / 2.7.
    float TurningPitch() const;

    /// Texts the wheel writes itself: the spin button reads "Spin" (text 25) before the free spin
    /// and "Collect" (text 124) once it is taken.
    void RefreshTexts();
    static constexpr TextId kSpinText = TextId::Spin;

    /// The side the last finished spin paid; -1 before any.
    int LastPaidSide() const { return lastSide_; }

    /// What the wheel offers now: due today, a free spin not yet taken, and the wheel in this run
    /// (the start-up switches it off before the first win).
    bool Offered() const;
    /// Draws the ability of an ability side among those unlocked and adds one charge of it
    /// (not saved here); its index 0, 1 or 2.
    int GiftBox();

private:
    void SpinEnded();
    void Reset();
    void StartTurningSound();
    void StopTurningSound();
    void ShowNoAdvertisementMessage();
    /// The side's tweens in hierarchy order.
    static void Tweens(Object& side, std::vector<Lerpable*>& out);
    float FrameTime() const;

    /// The side of the previous spin, for Reset (-1 before the first).
    int lastSide_ = -1;
};

}  // namespace qv
