/*
 * Counts a won level's time and coins up on screen and pays extra coins for a watched ad or a
 * rewarded share. ActivatePanel sets the end values; CustomUpdate then advances two clocks, timer
 * and coins_timer, and redraws a label when its rounded value changes. Later gains pass through
 * StartCoinStage, which sets a new end value, and count up once coins_timer is back at 0. The
 * reward buttons are scheduled by ActivatePanel when no mission was completed, otherwise by the
 * DisplayMissionCompletedOrdered call that finds no flag left. Ad and share results return through
 * callbacks pushed onto the services' myDelegate lists.
 */
#include "popups/VictoryPanel.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/Context.h"
#include "platform/core/DateTime.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/render/Graphic.h"
#include "platform/services/InstalledApps.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Selectable.h"
#include "popups/PopupControls.h"
#include "popups/VictoryMissionSource.h"
#include "services/AdManager.h"
#include "services/ShareAction.h"
#include "state/DataHolder.h"
#include "state/SaveRanges.h"
#include "state/Texts.h"

namespace qv {

// Registers handlers under the names that invoke uses for delayed calls. The strings here and in
// the invoke calls must match, so a rename has to change both.
VictoryPanel::VictoryPanel() {
    bind("RewardDisplayButton", [this] { RewardDisplayButton(); });
    bind("DelayedCoinTimerReset", [this] { DelayedCoinTimerReset(); });
    bind("InstaDisplayButton", [this] { InstaDisplayButton(); });
    bind("FBDisplayButton", [this] { FBDisplayButton(); });
    bind("TwitterDisplayButton", [this] { TwitterDisplayButton(); });
    bind("GenericShareDisplayButton", [this] { GenericShareDisplayButton(); });
    bind("ChooseSocialButtonToDisplay", [this] { ChooseSocialButtonToDisplay(); });
}

void VictoryPanel::Reset() {
    timer = 0;
    secondsValue = 0;
    secondsDisplay = 0;
    coinsValue = 0;
    coinsDisplay = 0;
    coinsAlreadyAdded = 0;
    coins_timer = 0;
    missionsShown_ = false;
    secondsTMP->text = "";
    coinsTMP->text = "";
}

void VictoryPanel::ActivatePanel(int stars, int seconds, int coins) {
    if (levelTMP) {
        // The level as the map numbers it, after the table's word for "Level".
        std::string word = Text(TextId::Level);
        if (word.empty()) word = "Level";
        levelTMP->text = word + " " + std::to_string(DataHolder::levelSelected + 1);
    }
    SetStars(stars);
    DataHolder::numStarsEarned = stars;
    secondsValue = seconds;
    coinsValue = coins;

    // With a completed mission the buttons wait, because they may only follow the last mission
    // banner; scheduling them here as well would bring them in too early.
    bool missionCompleted = false;
    if (mMS)
        for (bool f : mMS->CompletedThisWin()) missionCompleted = missionCompleted || f;
    if (!missionCompleted) invoke("RewardDisplayButton", 1.f);
}

void VictoryPanel::SetStars(int stars) {
    // A count outside 0 to 3 leaves the tints as they were. With 2 stars, indexes 0 and 1 are
    // shown and index 2 is hidden.
    if (stars < 0 || stars > 3) return;
    for (int i = 0; i < 3; ++i)
        if (Graphic* g = starImages[static_cast<size_t>(i)])
            g->tint = i < stars ? Color{1, 1, 1, 1} : Color{0, 0, 0, 0};
}

void VictoryPanel::ShowTime(int seconds) { secondsTMP->text = formatMinutesSeconds(seconds / 60, seconds % 60); }

void VictoryPanel::ShowCoins(int coins) { coinsTMP->text = std::to_string(coins); }

void VictoryPanel::CustomUpdate() {
    const float dt = scene().deltaTime();
    // Neither count-up clock moves during the hold, so the counts lose none of their second to it.
    if (delayTimer <= delayTime) {
        delayTimer += dt;
        return;
    }
    if (timer <= totalTime) {
        timer += dt;
        const float t = std::clamp(timer / totalTime, 0.f, 1.f);
        secondsDelayCounter += dt;
        // Refreshes at most once per 0.01 s, which only skips frames above about 100 per second.
        // The t >= 1 test forces a refresh on the frame that ends the count, so the label finishes
        // on the exact value. Halfway through a 90 second result, v is 45.
        if (secondsDelayCounter >= secondsDelay || t >= 1) {
            const int v = roundHalfEven(t * static_cast<float>(secondsValue));
            if (v != secondsDisplay) {
                secondsDisplay = v;
                ShowTime(v);
            }
            secondsDelayCounter = 0;
        }
    }
    // Coins have their own clock so that a later stage can run again while the time label stays
    // finished.
    if (coins_timer <= totalTime) {
        coins_timer += dt;
        const float t = std::clamp(coins_timer / totalTime, 0.f, 1.f);
        coinsDelayCounter += dt;
        if (coinsDelayCounter >= coinsDelay || t >= 1) {
            const int v = roundHalfEven(t * static_cast<float>(coinsValue));
            if (v != coinsDisplay) {
                coinsDisplay = v;
                ShowCoins(coinsAlreadyAdded + coinsDisplay);
            }
            coinsDelayCounter = 0;
        }
    }
}

// Writes the labels only; clocks and stage values stay as they are, so TargetTotal is unaffected.
void VictoryPanel::ShowAllTimeAndMoneyNOW() {
    ShowTime(secondsValue);
    ShowCoins(coinsAlreadyAdded + coinsValue);
}

// Folds in what has been counted so far, not the old end value, so a stage interrupted midway
// still reaches the target. At 40 of 100 coins with target 300, the base becomes 40 and the new
// stage counts 260. The clock is left alone: callers must set coins_timer to 0, at once or later,
// for a full count.
void VictoryPanel::StartCoinStage(int target) {
    coinsAlreadyAdded += coinsDisplay;
    coinsDisplay = 0;
    coinsValue = target - coinsAlreadyAdded;
}

// --- buttons ------------------------------------------------------------------------------------

void VictoryPanel::ShowButton(Animator* button) {
    if (!button) return;
    if (auto* control = button->object().get<Selectable>()) control->interactable = true;
    button->setTrigger("Entry");
}

void VictoryPanel::RetireButton(Animator* button) {
    if (!button) return;
    // Input goes off before the exit animation starts, so the button can't be used while it
    // leaves.
    if (auto* control = button->object().get<Selectable>()) control->interactable = false;
    button->setTrigger("Exit");
}

void VictoryPanel::RewardDisplayButton() {
    // Ad availability is read at this moment only; an ad that loads later doesn't bring the button
    // in.
    if (DataHolder::rewardAdLoaded || DataHolder::customAdLoaded) ShowButton(adButtonAnim);
    shareButtonAnim->setTrigger("Entry");
    // The rewarded share comes in with the other reward buttons.
    ChooseSocialButtonToDisplay();
}

void VictoryPanel::ChooseSocialButtonToDisplay() {
    const InstalledApps* apps = scene().hasContext() ? scene().context().installedApps : nullptr;
    Random* random = scene().hasContext() ? scene().context().random : nullptr;
    // Picks a row of the table below, so it must stay within 0 to 2. Without a random source the
    // first row is used.
    const int r = random ? random->range(0, 3) : 0;
    struct Choice {
        const std::string* app;
        Animator* button;
    };
    const Choice fb{&fbAppID, fbButtonAnim}, insta{&instaAppID, instaButtonAnim},
        twitter{&twitterAppID, twitterButtonAnim};
    const Choice orders[3][3] = {{fb, insta, twitter}, {insta, fb, twitter}, {twitter, insta, fb}};
    // Takes the first installed app in the row. With r = 2 and only Instagram installed, Twitter
    // is passed over and the Instagram button appears. Without an app list nothing matches and the
    // any-app button is used.
    for (const Choice& c : orders[r])
        if (apps && c.button && apps->isInstalled(*c.app)) {
            ShowButton(c.button);
            return;
        }
    GenericShareDisplayButton();
}

void VictoryPanel::InstaDisplayButton() { ShowButton(instaButtonAnim); }
void VictoryPanel::FBDisplayButton() { ShowButton(fbButtonAnim); }
void VictoryPanel::TwitterDisplayButton() { ShowButton(twitterButtonAnim); }
void VictoryPanel::GenericShareDisplayButton() { ShowButton(genericShareButtonAnim); }

void VictoryPanel::RequestRewardAd() {
    AdManager* ads = pCS ? pCS->adMS : DataHolder::adMS;
    if (!ads) return;
    // Registered before the ad is requested, so the handler is in place even if the result arrives
    // during the call.
    ads->myDelegate.push_back([this] { EarnedReward(); });
    ads->ShowRewardedAd();
}

void VictoryPanel::RequestRewardSocial(const std::string& appID) {
    ShareAction* share = pCS ? pCS->shareScript : nullptr;
    if (!share) return;
    share->myDelegate.push_back([this] { EarnedSocialReward(); });
    share->ClickShareWithSSReward("", appID);
}

void VictoryPanel::ShareNoReward() {
    ShareAction* share = pCS ? pCS->shareScript : nullptr;
    if (!share) return;
    share->myDelegate.push_back([this] { SocialMissionCompletion(); });
    share->ClickShareWithSS("");
}

void VictoryPanel::SocialMissionCompletion() {
    shareButtonAnim->setTrigger("Exit");
    // A share without a reward counts only towards a share mission still to be paid.
    if (mMS && mMS->AutoClaim() && !DataHolder::DataLight().missionDClaimed) {
        mMS->CountShare();
        DataHolder::SaveLightData(false);
    }
}

void VictoryPanel::EarnedReward() {
    // Read before StartCoinStage, which changes the total. With 100 coins, 200 are added to the
    // save and the label counts on to 300, since only the extra is paid here.
    const int total = TargetTotal();
    SeriaDataLight& light = DataHolder::DataLight();
    light.coins = SaveRanges::addCoins(light.coins, SaveRanges::multiplyCoins(total, 2));
    DataHolder::SaveLightData(false);
    RetireButton(adButtonAnim);
    StartCoinStage(SaveRanges::multiplyCoins(total, 3));
    coins_timer = 0;
}

void VictoryPanel::EarnedSocialReward() {
    const int total = TargetTotal();
    SeriaDataLight& light = DataHolder::DataLight();
    light.coins = SaveRanges::addCoins(light.coins, SaveRanges::multiplyCoins(total, 3));
    light.fbTimeStamp = DataHolder::now().addSeconds(24 * 3600).format();
    // Any of the four buttons may be the one on screen, so a horizontal scale above 0.1 identifies
    // what has to leave.
    for (Animator* b : {fbButtonAnim, instaButtonAnim, twitterButtonAnim, genericShareButtonAnim})
        if (b && b->object().localScale.x > 0.1f) RetireButton(b);
    StartCoinStage(SaveRanges::multiplyCoins(total, 4));
    coins_timer = 0;
    mMS->CountShare();  // one share for the daily share mission
    // Saved last, so one write covers the coins, the time stamp and any light data that CountShare
    // changes.
    DataHolder::SaveLightData(false);
}

// --- completed missions -------------------------------------------------------------------------------

void VictoryPanel::DisplayMissionCompletedOrdered() {
    int mission = -1;
    if (mMS) {
        std::array<bool, 4>& flags = mMS->CompletedThisWin();
        for (int i = 0; i < 4 && mission < 0; ++i)
            if (flags[static_cast<size_t>(i)]) mission = i;
    }
    if (mission < 0) {
        missionsCG->alpha = 0;
        // After the last mission of the win has been shown, the reward buttons come in.
        if (missionsShown_) {
            // Cleared so that a further call without flags doesn't schedule the buttons a second
            // time.
            missionsShown_ = false;
            invoke("RewardDisplayButton", 0.5f);
        }
        return;
    }
    missionsShown_ = true;
    mMS->CompletedThisWin()[static_cast<size_t>(mission)] = false;
    missionImage->color = missionSprites[static_cast<size_t>(mission)];
    const std::string goal = std::to_string(mMS->CurrentGoal(mission));
    if (missionTMP) {
        switch (mission) {
            case 0:
                missionTMP->text = Text(TextId::MissionWinBefore) + " " + goal + Text(TextId::MissionWinAfter);
                break;
            case 1:
                missionTMP->text = Text(TextId::MissionTimeBefore) + goal + Text(TextId::MissionTimeAfter);
                break;
            case 2:
                missionTMP->text = Text(TextId::MissionStarsBefore) + goal + Text(TextId::MissionStarsAfter);
                break;
            default:
                missionTMP->text = Text(TextId::MissionShare);
                break;
        }
    }
    missionsCG->alpha = 1;
    // Affects the display only; saved coins aren't touched here. A total of 100 and an earning of
    // 50 give a target of 150. The earning joins TargetTotal, so a later ad or share reward
    // multiplies it too.
    StartCoinStage(SaveRanges::addCoins(TargetTotal(), mMS->CurrentEarning(mission)));
    // The banner gets 0.9 s before its coins start counting; a count that had already finished
    // stands still until then.
    invoke("DelayedCoinTimerReset", 0.9f);
}

void VictoryPanel::DelayedCoinTimerReset() { coins_timer = 0; }

// The time and coin labels and shareButtonAnim are used without a null test, so the scene must
// supply them before the panel runs.
void VictoryPanel::checkWiring(Wiring& w) const {
    w.need(pCS, "pCS");
    w.need(levelTMP, "levelTMP");
    w.need(starImages, "starImages");
    w.need(secondsTMP, "secondsTMP");
    w.need(coinsTMP, "coinsTMP");
    w.need(adButtonAnim, "adButtonAnim");
    w.need(shareButtonAnim, "shareButtonAnim");
    w.need(instaButtonAnim, "instaButtonAnim");
    w.need(fbButtonAnim, "fbButtonAnim");
    w.need(twitterButtonAnim, "twitterButtonAnim");
    w.need(genericShareButtonAnim, "genericShareButtonAnim");
    w.need(mMS, "mMS");
    w.need(missionsCG, "missionsCG");
    w.need(missionImage, "missionImage");
    w.need(missionTMP, "missionTMP");
}

}  // namespace qv
