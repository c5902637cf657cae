#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/services/AdService.h"

namespace qv {

class Wiring;

class Label;
class Object;
class VideoPlayer;

/// The full-screen video of an advertisement and the banner strip at the bottom centre. The
/// video plays over a dark backdrop that holds every click; the close button ("CloseAd") comes
/// in once the video may be left, and a countdown tells the seconds to go.
class AdScreen final : public Component, public AdPresenter {
public:
    /// The source of the audio output the videos' sound plays on.
    static constexpr std::string_view kSoundSource = "video";

    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    AdScreen();
    ~AdScreen() override;

    /// The full-screen layer (hidden while no video plays), its close button and countdown.
    Object* videoLayer = nullptr;
    Object* closeButton = nullptr;
    Label* countdown = nullptr;
    /// The banner strip and its text.
    Object* bannerStrip = nullptr;
    Label* bannerLabel = nullptr;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate(float dt) override;

    bool present(const AdCreative& creative, Callbacks callbacks) override;
    void banner(bool visible, const std::string& text) override;

    /// The close button: leaves the video once it may be left.
    void CloseAd();

    VideoPlayer& player() { return *player_; }
    /// The creative on screen, or null.
    const AdCreative* showing() const { return active_ ? &creative_ : nullptr; }
    double secondsLeft() const;
    bool bannerShown() const { return bannerShown_; }

private:
    void Finish(End end);
    bool MayLeave() const;

    std::unique_ptr<VideoPlayer> player_;
    AdCreative creative_;
    Callbacks callbacks_;
    bool active_ = false;
    bool bannerShown_ = false;
};

}  // namespace qv
