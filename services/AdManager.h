#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"

namespace qv {

class PopupControls;

/// The rewarded-video requests of the game. A part that offers a reward for a video adds its
/// reward step to `myDelegate` and calls ShowRewardedAd. Completed runs the registered steps once,
/// in registration order, and clears them; Failed clears them unrun and tells the player.
/// This build has no video provider, so every request ends in Failed: "no video available",
/// nothing paid, and the popup named in DataHolder::onFailTarget comes back on closing the
/// message.
class AdManager final : public Component {
public:
    using MyDelegate = std::function<void()>;

    /// The reward steps registered for the next rewarded video.
    std::vector<MyDelegate> myDelegate;
    /// The popup controller on this object.
    PopupControls* pCS = nullptr;

    /// Stores itself as DataHolder::adMS and in the popup controller.
    void OnCreate() override;
    ~AdManager() override;

    /// Shows a rewarded video if one is ready; none is on this build.
    void ShowRewardedAd();
    /// The video was watched: the registered rewards run once, then are dropped.
    void Completed();
    /// No video, or it was not watched: the message, and the registered rewards are dropped.
    void Failed();
};

}  // namespace qv
