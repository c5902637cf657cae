#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/services/ShareSheet.h"
#include "services/ServiceSettings.h"

namespace qv {

class Wiring;

class AlphaGroup;
class Label;
class PopupControls;

/// Hands a text or a screenshot of the game to the share sheet, optionally aimed at one app, and
/// reports back whether something was shared, so that the victory panel can pay for a share.
/// While a screenshot share runs the picture's decorations are shown and the controls hidden;
/// the result puts the screen back.
class ShareAction final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    /// A callback run once something was shared (no arguments, no result).
    using MyDelegate = std::function<void()>;

    PopupControls* pCS = nullptr;
    /// Shown only while a screenshot is taken and shared (the picture's decorations).
    std::vector<Object*> goArr;
    /// Hidden (alpha 0) while a screenshot is taken and shared (controls kept out of the picture).
    std::vector<AlphaGroup*> cgArr;
    Object* logoEN = nullptr;
    Object* logoGR = nullptr;
    ServiceSettings settings;
    std::string headerText;
    std::string appID;
    /// Run once, in order, when a share is reported shared or unknown; cleared by every result.
    std::vector<MyDelegate> myDelegate;
    /// The short message naming where the picture was saved, and its group (faded out).
    Label* toastTMP = nullptr;
    AlphaGroup* toastCG = nullptr;
    float toastSeconds = 3.5f;

    static constexpr const char* kSharedImage = "SharedImage.png";

    void OnCreate() override;
    void OnUpdate(float dt) override;

    void ClickShareText(const std::string& title);
    void ClickShareWithSS(const std::string& title);
    void ClickShareWithSSReward(const std::string& title, const std::string& app);
    /// The share sheet's answer.
    void ShareResult(qv::ShareResult result, const std::string& targetApp);

    /// "SharedImage.png" in the cache dir.
    std::filesystem::path SharedImagePath() const;
    /// The last picture saved for the player, if any.
    const std::filesystem::path& lastSavedPicture() const { return lastSaved_; }
    /// A screenshot share is under way (from the click to the result).
    bool sharing() const { return sharing_; }

private:
    Routine TakeSSAndShare();
    Routine TakeSSAndShareReward();
    void ShowPictureDecorations();
    bool WriteScreenshot();
    void Share(const ShareRequest& request);
    void Toast(const std::string& message);

    bool sharing_ = false;
    std::filesystem::path lastSaved_;
    float toastLeft_ = 0;
};

}  // namespace qv
