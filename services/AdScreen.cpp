/*
 * Shows one video ad at a time over the game and, independently of it, a banner strip. A request
 * that is accepted marks the screen active and prepares the clip; the frame step then moves the
 * player on, reports progress, and updates the close button and countdown. Reaching the end and
 * pressing close both lead to Finish, which hides the layer and hands the result to the caller.
 * The active flag guards the whole path, so late events after an ending do nothing.
 */
#include "services/AdScreen.h"

#include <cmath>
#include <filesystem>

#include "platform/audio/SoundSource.h"
#include "platform/core/Context.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/ui/Label.h"
#include "platform/video/VideoPlayer.h"
#include "services/AudioManagerPersistant.h"

namespace qv {

AdScreen::AdScreen() : player_(std::make_unique<VideoPlayer>()) {}
// Defined here because unique_ptr needs the complete VideoPlayer type to delete it, and the header
// only declares the class.
AdScreen::~AdScreen() = default;

void AdScreen::OnCreate() {
    bind("CloseAd", [this] { CloseAd(); });
}

void AdScreen::OnStart() {
    // A fixed-step run shows the same pictures every time; a window keeps its own pace.
    player_->setWaitForPictures(!(scene().hasContext() && scene().context().realTime));
    player_->setPicturesShown(!scene().hasContext() || scene().context().picturesShown);
    if (scene().hasContext() && scene().context().audio) player_->setSoundOutput(scene().context().audio, kSoundSource);
    // Both layers follow their flags instead of simply being hidden, so a video or banner
    // requested before the first frame stays visible.
    videoLayer->setActive(active_);
    bannerStrip->setActive(bannerShown_);
}

bool AdScreen::present(const AdCreative& creative, Callbacks callbacks) {
    std::error_code ec;
    // Returns false while another video is showing or when the media is not an existing regular
    // file; the callbacks are then never called. The error code keeps a file system error from
    // throwing.
    if (active_ || creative.mediaFile.empty() || !std::filesystem::is_regular_file(creative.mediaFile, ec))
        return false;
    creative_ = creative;
    callbacks_ = std::move(callbacks);
    active_ = true;
    player_->setClip(creative.mediaFile);
    player_->prepare([this](bool ok) {
        if (!active_) return;
        if (!ok) {
            Finish(End::Failed);
            return;
        }
        // The volume and mute are copied before playback starts, so the first sound already
        // follows the setting.
        if (SoundSource* sound = player_->soundSource()) AudioManagerPersistant::FollowSoundSetting(*sound);
        player_->play();
    });
    videoLayer->setActive(true);
    closeButton->setActive(false);
    countdown->text.clear();
    return true;
}

// The end of the video always allows leaving. Before that, skipOffset decides: with 5 the button
// appears once the time reaches 5 s, and a negative value means the video cannot be skipped. Until
// the clip is prepared its time is not consulted.
bool AdScreen::MayLeave() const {
    if (!player_->isPrepared() && !player_->reachedEnd()) return false;
    return player_->reachedEnd() || (creative_.skipOffset >= 0 && player_->time() >= creative_.skipOffset);
}

double AdScreen::secondsLeft() const {
    if (!active_) return -1;
    // The creative's own duration is preferred, with the player's length as fallback. For 15 s at
    // time 3.2 this gives 11.8, which the countdown rounds up to 12. Running past the stated
    // duration gives 0, not a negative number.
    const double length = creative_.duration > 0 ? creative_.duration : player_->length();
    return std::max(0.0, length - player_->time());
}

void AdScreen::OnUpdate(float dt) {
    if (!active_) return;
    player_->update(dt);
    if (!active_) return;  // the prepared event may have ended it
    // Progress is reported before the end is checked, so the listener gets the final position
    // ahead of the finished call.
    if (player_->isPlaying() || player_->reachedEnd()) {
        if (callbacks_.progress) callbacks_.progress(player_->time(), player_->length());
    }
    if (player_->reachedEnd()) {
        Finish(End::Watched);
        return;
    }
    closeButton->setActive(MayLeave());
    countdown->text = std::to_string(static_cast<int>(std::ceil(secondsLeft())));
}

void AdScreen::CloseAd() {
    if (!active_ || !MayLeave()) return;
    Finish(player_->reachedEnd() ? End::Watched : End::Closed);
}

void AdScreen::Finish(End end) {
    active_ = false;
    player_->stop();
    videoLayer->setActive(false);
    // The callbacks are moved out and the screen is already inactive before the caller is told.
    // The finished callback may therefore present the next video at once without its new callbacks
    // being overwritten.
    Callbacks cb = std::move(callbacks_);
    callbacks_ = {};
    if (cb.finished) cb.finished(end);
}

void AdScreen::banner(bool visible, const std::string& text) {
    bannerShown_ = visible;
    bannerLabel->text = text;
    bannerStrip->setActive(visible);
}

void AdScreen::checkWiring(Wiring& w) const {
    w.need(videoLayer, "videoLayer");
    w.need(closeButton, "closeButton");
    w.need(countdown, "countdown");
    w.need(bannerStrip, "bannerStrip");
    w.need(bannerLabel, "bannerLabel");
}

}  // namespace qv
