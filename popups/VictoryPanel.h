#pragma once

#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

class Wiring;

class Animator;
class AlphaGroup;
class Graphic;
class Image;
class Label;
class PopupControls;
class VictoryMissionSource;

/// Fills the victory popup after a won level: the level number, up to three stars, the playing
/// time and the coins, both counted up from zero over one second, then the buttons that add more
/// coins. Completed daily missions are shown one at a time, each adding its reward to the count.
/// The play field drives CustomUpdate every frame while its count-up flag is set.
class VictoryPanel final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    VictoryPanel();

    // --- fields, as the scene wires them ------------------------------------------------------
    PopupControls* pCS = nullptr;
    Label* levelTMP = nullptr;
    /// The three stars; SetStars tints them white (shown) or clear (hidden).
    std::array<Graphic*, 3> starImages{};
    /// Seconds of hold before the first count-up in the life of the panel.
    float delayTime = 0.2f;
    /// Time held so far; never reset, so only the first count-up waits.
    float delayTimer = 0;
    const float totalTime = 1.0f;
    float timer = 0;
    float coins_timer = 0;
    int secondsValue = 0;
    int secondsDisplay = 0;
    Label* secondsTMP = nullptr;
    const float secondsDelay = 0.01f;
    float secondsDelayCounter = 0.011f;
    /// The coin label counts in stages: it shows coinsAlreadyAdded + coinsDisplay, and the stage
    /// runs coinsDisplay from 0 to coinsValue.
    int coinsValue = 0;
    int coinsDisplay = 0;
    int coinsAlreadyAdded = 0;
    Label* coinsTMP = nullptr;
    const float coinsDelay = 0.01f;
    float coinsDelayCounter = 0.011f;
    Animator* adButtonAnim = nullptr;
    Animator* shareButtonAnim = nullptr;
    Animator* instaButtonAnim = nullptr;
    Animator* fbButtonAnim = nullptr;
    Animator* twitterButtonAnim = nullptr;
    Animator* genericShareButtonAnim = nullptr;
    /// The package names the share-for-reward buttons share to (the any-app button has none).
    std::string fbAppID = "com.facebook.katana";
    std::string instaAppID = "com.instagram.android";
    std::string twitterAppID = "com.twitter.android";
    /// The daily missions as far as the panel needs them.
    VictoryMissionSource* mMS = nullptr;
    AlphaGroup* missionsCG = nullptr;
    /// Icon colours of missions A, B, C, D and the banner's icon they go into.
    std::array<Color, 4> missionSprites{};
    Image* missionImage = nullptr;
    Label* missionTMP = nullptr;

    /// Before ActivatePanel: clocks, values and labels back to nothing (the hold and the refresh
    /// counters stay as they are).
    void Reset();
    void ActivatePanel(int stars, int seconds, int coins);
    /// One frame of the count-up, by the scene's frame time.
    void CustomUpdate();
    /// Both labels to their end values now (the player leaves the panel).
    void ShowAllTimeAndMoneyNOW();
    void DisplayMissionCompletedOrdered();

    // --- reward buttons -----------------------------------------------------------------------
    void RequestRewardAd();
    void RequestRewardSocial(const std::string& appID);
    void ShareNoReward();
    /// The rewarded ad was watched: twice the current total more, shown as a new stage.
    void EarnedReward();
    /// The sharing component reports a rewarded share: three times the total more.
    void EarnedSocialReward();
    /// The sharing component reports a share without reward: it counts for the share mission
    /// while that is not paid yet.
    void SocialMissionCompletion();

    /// Coins the label will show at the end of the current stage.
    int TargetTotal() const { return coinsAlreadyAdded + coinsValue; }

private:
    void SetStars(int stars);
    void RewardDisplayButton();
    void InstaDisplayButton();
    void FBDisplayButton();
    void TwitterDisplayButton();
    void GenericShareDisplayButton();
    /// Shows the share-for-reward button of the first installed app in a random order of
    /// Facebook, Instagram and Twitter, or the any-app button when none is installed.
    void ChooseSocialButtonToDisplay();
    void DelayedCoinTimerReset();
    /// A new coin stage towards `target`, starting from what the label shows now.
    void StartCoinStage(int target);
    void ShowTime(int seconds);
    void ShowCoins(int coins);
    static void ShowButton(Animator* button);
    static void RetireButton(Animator* button);
    /// A completed mission of this win was shown; the reward buttons follow the last one.
    bool missionsShown_ = false;
};

}  // namespace qv
