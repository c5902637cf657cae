#pragma once

#include <string>

#include "platform/core/Component.h"

namespace qv {

class Wiring;

class Animator;
class Label;
class PopupControls;

/// The lives: at most 20, one more every 600 s of wall-clock time counted from the light
/// record's livesTimeStamp, so lives also come back while the game is closed. Shows the count,
/// the countdown to the next life (refreshed while the get-lives popup is open) and the
/// more-lives button at 0 lives. The main-menu driver calls CustomUpdate every frame.
class LifeManager final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    static constexpr int MAX_LIVES = 20;
    static constexpr int SECONDS_PER_LIFE = 600;

    LifeManager();

    // --- fields, as the scene wires them ------------------------------------------------------
    PopupControls* pCS = nullptr;
    Label* topLivesTimerTMP = nullptr;
    Label* topLivesTotalTMP = nullptr;
    /// Comes in at 0 lives ("Entry"), leaves otherwise ("Exit").
    Animator* topLivesMoreButton = nullptr;
    /// Seconds left until the next life; follows the frame clock between refills.
    float realTimer = 0;
    /// Whole seconds shown, less one.
    int displayTimer = 0;

    void OnStart() override;

    /// Refill from the stamp, then show the count and set the more-lives button.
    void UpdateLives();
    /// One frame of the countdown, by the scene's frame time.
    void CustomUpdate();
    /// The get-lives popup's ad button.
    void AdForLives();
    /// The ad for lives was watched: full lives, saved, popup closed.
    void RewardLives();

    /// Whole seconds until the next life, as the countdown shows them (0 with full lives).
    int SecondsToNextLife() const;

    /// "{0:00}:{1:00}" of the minutes (within the hour) and seconds of n seconds.
    static std::string CountdownText(int seconds);

private:
    void ConfigureLivesTimer();
    void ShowCountdown(int seconds);
};

}  // namespace qv
