/*
 * Collects popups and settings through chained calls, then turns them into one state machine in
 * build. Each state drives all the panels, not just its own, so the end picture does not depend on
 * which state came before. The setters only store values and must run before build, and the panels
 * must still exist then, because they are held by pointer.
 */
#include "platform/anim/PopupAnimatorBuilder.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Object.h"

namespace qv {

PopupAnimatorBuilder& PopupAnimatorBuilder::popup(std::string trigger, Object& panel, float autoCloseAfter) {
    // The walk starts at the host, so the host itself is refused too.
    for (const Object* o = &host_; o; o = o->parent())
        if (o == &panel) throw std::invalid_argument("a popup panel may not hold its own animator: " + panel.name);
    popups_.push_back({std::move(trigger), &panel, autoCloseAfter});
    return *this;
}

PopupAnimatorBuilder& PopupAnimatorBuilder::backdrop(FloatProperty alpha, float shownAlpha) {
    backdrop_ = std::move(alpha);
    backdropAlpha_ = shownAlpha;
    return *this;
}

PopupAnimatorBuilder& PopupAnimatorBuilder::closeTrigger(std::string trigger) {
    close_ = std::move(trigger);
    return *this;
}

PopupAnimatorBuilder& PopupAnimatorBuilder::times(float openSeconds, float closeSeconds) {
    openTime_ = openSeconds;
    closeTime_ = closeSeconds;
    return *this;
}

Animator& PopupAnimatorBuilder::build() {
    auto& anim = host_.add<Animator>();
    AnimationClip& idle = anim.addState(kIdle).clip;
    for (const Popup& p : popups_) idle.scale(*p.panel, {AnimKey::current(), {closeTime_, 0.f}});
    if (backdrop_) idle.track(backdrop_, {AnimKey::current(), {closeTime_, 0.f}});
    idle.setLength(closeTime_);

    for (const Popup& p : popups_) {
        AnimationClip& clip = anim.addState(p.trigger).clip;
        for (const Popup& other : popups_) {
            // Panels are compared, not triggers, so a panel registered under two triggers is not
            // shrunk by its own state. With the default 0.3 s, the overshoot peaks at 0.195 s.
            if (other.panel == p.panel)
                clip.scale(*p.panel, {AnimKey::current(), {openTime_ * 0.65f, 1.06f}, {openTime_, 1.f}});
            else
                clip.scale(*other.panel, {AnimKey::current(), {closeTime_, 0.f}});
        }
        if (backdrop_) clip.track(backdrop_, {AnimKey::current(), {openTime_, backdropAlpha_}});
        // The clip's end is what fires the auto-close, so the clip is stretched to that delay: 2
        // gives 2 s, but 0.1 still lasts 0.3 s with the default times.
        clip.setLength(std::max({openTime_, closeTime_, p.autoClose}));
    }

    // The close comes first: "Close" then "Settings" in one call must end with Settings open.
    for (const Popup& p : popups_) anim.addTransition(p.trigger, kIdle).onTrigger(close_);
    for (const Popup& p : popups_) anim.addAnyStateTransition(p.trigger).onTrigger(p.trigger);
    for (const Popup& p : popups_)
        if (p.autoClose > 0) anim.addTransition(p.trigger, kIdle).atClipEnd();

    // Written directly so that nothing shows before the animator first runs.
    for (const Popup& p : popups_) p.panel->localScale = {0, 0, 0};
    if (backdrop_) backdrop_.set(0);
    return anim;
}

}  // namespace qv
