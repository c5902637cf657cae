/*
 * Derives lives from the saved timestamp and the wall clock, and uses frame time only to run the
 * countdown in between. When the countdown runs out, UpdateLives recomputes everything from the
 * stamp, so frame timing alone never grants a life. The label reads one more than displayTimer,
 * which rounds partial seconds up.
 */
#include "economy/LifeManager.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/DateTime.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/ui/Label.h"
#include "popups/PopupControls.h"
#include "services/AdManager.h"
#include "services/AudioManagerPersistant.h"
#include "services/GameSounds.h"
#include "state/DataHolder.h"

namespace qv {

namespace {
constexpr float kButtonShown = 0.1f;
}

LifeManager::LifeManager() {
    bind("RewardLives", [this] { RewardLives(); });
}

void LifeManager::OnStart() { UpdateLives(); }

std::string LifeManager::CountdownText(int seconds) { return formatMinutesSeconds((seconds / 60) % 60, seconds % 60); }

int LifeManager::SecondsToNextLife() const {
    if (DataHolder::DataLight().lives >= MAX_LIVES || realTimer <= 0) return 0;
    // Rounds up: 42.5 gives 43, and exactly 42 stays 42. Near 600 the small subtraction is lost in
    // single precision, giving 601, hence the cap.
    return std::min(SECONDS_PER_LIFE, static_cast<int>(std::floor(realTimer - 0.00001f)) + 1);
}

void LifeManager::ShowCountdown(int seconds) { topLivesTimerTMP->text = CountdownText(seconds); }

void LifeManager::ConfigureLivesTimer() {
    SeriaDataLight& light = DataHolder::DataLight();
    if (light.lives >= MAX_LIVES) return;

    const DateTime now = DataHolder::now();
    std::optional<DateTime> stamp = DateTime::parse(light.livesTimeStamp);
    // An unreadable stamp, or one in the future (the clock was set back): start over full.
    if (!stamp || *stamp > now) {
        light.lives = MAX_LIVES;
        light.livesTimeStamp = now.format();
        return;
    }

    const int missing = MAX_LIVES - light.lives;
    // With 17 lives and a stamp 1500 s old, two passes give 19 lives and move the stamp 1200 s;
    // the third finds s = 300 and shows 05:00.
    for (int i = 0; i < missing; ++i) {
        const long long s = now.toSeconds() - stamp->toSeconds();
        if (s < SECONDS_PER_LIFE) {
            realTimer = static_cast<float>(SECONDS_PER_LIFE - s) - 0.00001f;
            // Whole seconds from the integer, not from the float: 600 - s - 0.00001 rounds
            // back up to 600 - s in single precision.
            displayTimer = static_cast<int>(SECONDS_PER_LIFE - 1 - s);
            ShowCountdown(displayTimer + 1);
            light.livesTimeStamp = stamp->format();
            return;
        }
        // The stamp advances by one full interval rather than to now, so time already waited
        // towards the next life is kept.
        ++light.lives;
        *stamp = stamp->addSeconds(SECONDS_PER_LIFE);
    }
    // Full again: the stamp keeps its value until the next level start sets it.
}

void LifeManager::UpdateLives() {
    ConfigureLivesTimer();
    const int lives = DataHolder::DataLight().lives;
    topLivesTotalTMP->text = std::to_string(lives);
    // The button's current scale tells whether it is showing, so repeated calls do not trigger the
    // same animation again.
    const bool shown = topLivesMoreButton->object().localScale.x > kButtonShown;
    if (lives != 0 && shown) topLivesMoreButton->setTrigger("Exit");
    if (lives == 0 && !shown) topLivesMoreButton->setTrigger("Entry");
}

void LifeManager::CustomUpdate() {
    if (DataHolder::DataLight().lives == MAX_LIVES) return;
    realTimer -= scene().deltaTime();
    // The text is rewritten only when a whole second has passed: with displayTimer 299 it keeps
    // 300 until realTimer drops below 299.
    if (realTimer < static_cast<float>(displayTimer) && DataHolder::updateLifeTimer) {
        if (realTimer < 0) {
            UpdateLives();
            return;
        }
        displayTimer = static_cast<int>(std::floor(realTimer - 0.00001f));
        ShowCountdown(displayTimer + 1);
        return;
    }
    // Reached with the display refresh off as well, so lives still refill then.
    if (realTimer < 0) UpdateLives();
}

void LifeManager::AdForLives() {
    GameSounds::PlaySoundOneShotVol(Sound::Click, 1);
    AdManager* ads = pCS && pCS->adMS ? pCS->adMS : DataHolder::adMS;
    if (!ads) return;
    // A failed video reopens this popup when its message is closed.
    DataHolder::onFailTarget = "TriggerGetLives";
    // Registered before the ad is shown, so the reward is in place when the ad finishes.
    ads->myDelegate.push_back([this] { RewardLives(); });
    ads->ShowRewardedAd();
}

void LifeManager::RewardLives() {
    // Filled first, so UpdateLives skips the stamp calculation and just refreshes the display.
    DataHolder::DataLight().lives = MAX_LIVES;
    UpdateLives();
    DataHolder::SaveLightData(false);
    pCS->TrigClose();
}

void LifeManager::checkWiring(Wiring& w) const {
    w.need(pCS, "pCS");
    w.need(topLivesTimerTMP, "topLivesTimerTMP");
    w.need(topLivesTotalTMP, "topLivesTotalTMP");
    w.need(topLivesMoreButton, "topLivesMoreButton");
}

}  // namespace qv
