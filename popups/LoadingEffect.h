#pragma once

#include "platform/core/Component.h"

namespace qv {

class Wiring;

class AlphaGroup;
class Animator;
class Object;
class AdManager;

/// The overlay with two turning hands, a thick and a thin one like a clock's, shown while
/// something is pending. It dims the screen and holds input. Activated with the availability
/// poll, it is wanted only while no video is ready, and checks for one at growing intervals
/// (1, 2, ... 9 s, then every 9 s) until one is.
class LoadingEffect final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    /// Degrees per second of the thick hand, and of the thin one (12 times faster).
    float speed = 8;
    float speedThin = 96;
    /// The current interval of the availability poll, in seconds (1 to 9).
    float interCheckCounter = 1;
    /// Showing: the main-menu driver steps CustomUpdate only while this is set.
    bool inAction = false;
    /// The backdrop fades in (set) or out (clear).
    bool fadeIn = false;
    Object* fatHandle = nullptr;
    Object* thinHandle = nullptr;
    /// The whole overlay: its alpha and whether it holds input.
    AlphaGroup* parentCg = nullptr;
    /// The dimmed backdrop, whose alpha fades.
    AlphaGroup* bg = nullptr;
    Animator* anim = nullptr;
    AdManager* aMS = nullptr;

    void OnCreate() override;

    /// Shows the overlay. With internetCheck it is only wanted while no video is available and
    /// polls for one; a positive delay holds input at once and shows it only after the delay.
    void Activate(bool internetCheck, float delay);
    void DeActivate();
    /// Per frame while inAction: fades the backdrop and turns the hands.
    void CustomUpdate(float dt);

    void ActivateWithICandDelay();
    void DelayedActivation();
    void CompleteDeactivation();
    void CheckInternet();

    /// Whether a rewarded video or a cross-promotion video is ready.
    static bool AdAvailable();
    /// Checks of the availability poll that are scheduled and not yet run (several chains may
    /// run at once).
    int pendingChecks() const { return pendingChecks_; }

private:
    void StartShowing(bool poll);
    int pendingChecks_ = 0;
};

}  // namespace qv
