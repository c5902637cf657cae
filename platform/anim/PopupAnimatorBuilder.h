#pragma once

#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"

namespace qv {

class Object;

/// Builds the one animator that runs every popup: an "Idle" state plus one state per popup,
/// named after the trigger that opens it. Each popup state scales its panel in (with a small
/// overshoot) and every other panel out; the shared close trigger leads from any popup state
/// back to "Idle", which scales every panel out. Opening a popup while another is open without
/// closing it first simply swaps the panels.
///
///   PopupAnimatorBuilder(popupRoot).popup("Settings", settingsPanel).popup("Pause", pausePanel).build();
///
/// A close and an opening fired in the same frame are taken one per frame, the close first,
/// so the popup that was asked for last is the one left open.
class PopupAnimatorBuilder {
public:
    static constexpr const char* kIdle = "Idle";

    /// The animator will sit on `host`; panels must not be `host` or its ancestors.
    explicit PopupAnimatorBuilder(Object& host) : host_(host) {}

    /// A popup opened by `trigger`. With autoCloseAfter > 0 it returns to "Idle" by itself after
    /// that many seconds (a curtain between screens, say); otherwise it waits for the close.
    PopupAnimatorBuilder& popup(std::string trigger, Object& panel, float autoCloseAfter = 0);
    /// A dimmer behind the popups: shownAlpha while one is open, 0 when idle.
    PopupAnimatorBuilder& backdrop(FloatProperty alpha, float shownAlpha = 0.6f);
    PopupAnimatorBuilder& closeTrigger(std::string trigger);
    PopupAnimatorBuilder& times(float openSeconds, float closeSeconds);

    /// Adds the animator to the host; panels (and the backdrop) start hidden.
    Animator& build();

private:
    struct Popup {
        std::string trigger;
        Object* panel;
        float autoClose;
    };
    Object& host_;
    std::vector<Popup> popups_;
    FloatProperty backdrop_;
    float backdropAlpha_ = 0.6f;
    std::string close_ = "Close";
    float openTime_ = 0.3f;
    float closeTime_ = 0.2f;
};

}  // namespace qv
