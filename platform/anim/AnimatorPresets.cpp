/*
 * Builds ready-made animators on interface elements. One kind moves between hidden and shown on
 * triggers, with an optional pulse, and the other shows one of several looks chosen by an integer
 * parameter. Their clips start from the property's current value, so a change halfway continues
 * from where the element is. Each builder adds the states first, then the transitions in order of
 * priority, and finally writes the starting look to the element.
 */
#include "platform/anim/AnimatorPresets.h"

#include <stdexcept>

#include "platform/core/Object.h"

namespace qv {

namespace {

// Comes in from wherever it is, peaks a little past the target and settles on it.
std::vector<AnimKey> popKeys(float target, float time, float overshoot) {
    // Without an overshoot, or when shrinking to 0, where multiplying gives no peak, two keys are
    // enough.
    if (overshoot <= 1.f || target <= 0.f) return {AnimKey::current(), {time, target}};
    // For target 1, time 0.4 and overshoot 1.1 the peak of 1.1 comes at 0.26 s.
    return {AnimKey::current(), {time * 0.65f, target * overshoot}, {time, target}};
}

}  // namespace

// The trigger names double as state names, so they must differ from each other and from Hidden and
// Shown, or addState throws.
Animator& AnimatorPresets::inOut(Object& element, const InOutSettings& settings) {
    auto& anim = element.add<Animator>();
    const std::string& in = settings.inTrigger;
    const std::string& out = settings.outTrigger;

    anim.addState("Hidden");
    AnimationClip& inClip = anim.addState(in).clip;
    anim.addState("Shown");
    AnimationClip& outClip = anim.addState(out).clip;
    if (settings.animateScale) {
        inClip.scale(element, popKeys(1.f, settings.inTime, settings.overshoot));
        outClip.scale(element, {AnimKey::current(), {settings.outTime, 0.f}});
    }
    if (settings.alpha) {
        inClip.track(settings.alpha, {AnimKey::current(), {settings.inTime, 1.f}});
        outClip.track(settings.alpha, {AnimKey::current(), {settings.outTime, 0.f}});
    }
    // Set explicitly so that the state lasts its time even with neither scale nor alpha to
    // animate; a clip of length 0 would count as ended at once.
    inClip.setLength(settings.inTime);
    outClip.setLength(settings.outTime);

    // Order matters where two could hold at once: a pending way out wins over settling in.
    anim.addTransition("Hidden", in).onTrigger(in);
    anim.addTransition(out, in).onTrigger(in);
    // Hidden has no such transition, so an out trigger fired there stays pending and turns the
    // element back soon after the next way in.
    anim.addTransition(in, out).onTrigger(out);
    anim.addTransition("Shown", out).onTrigger(out);
    anim.addTransition(in, "Shown").atClipEnd();
    anim.addTransition(out, "Hidden").atClipEnd();

    if (!settings.pulseTrigger.empty()) {
        const std::string& pulse = settings.pulseTrigger;
        AnimationClip& pulseClip = anim.addState(pulse).clip;
        if (settings.animateScale) pulseClip.scale(element, {AnimKey::current(), {0.12f, 1.12f}, {0.3f, 1.f}});
        pulseClip.setLength(0.3f);
        // Added before the pulse's own transitions, so leaving wins when both triggers are
        // pending. A pulse fired during the way in waits until Shown is reached.
        anim.addTransition(pulse, out).onTrigger(out);
        anim.addTransition("Shown", pulse).onTrigger(pulse);
        // A named source may lead to itself, so a new pulse restarts a running one from the
        // current scale.
        anim.addTransition(pulse, pulse).onTrigger(pulse);
        anim.addTransition(pulse, "Shown").atClipEnd();
    }

    // Hidden and Shown have empty clips that write nothing, so the starting look has to be put on
    // the element here.
    const float v = settings.startShown ? 1.f : 0.f;
    if (settings.animateScale) element.localScale = {v, v, v};
    if (settings.alpha) settings.alpha.set(v);
    anim.setDefaultState(settings.startShown ? "Shown" : "Hidden");
    return anim;
}

Animator& AnimatorPresets::entryExit(Object& element, bool startShown) {
    InOutSettings settings;
    settings.startShown = startShown;
    return inOut(element, settings);
}

Animator& AnimatorPresets::screen(Object& screen, bool startShown, FloatProperty alpha) {
    InOutSettings settings;
    settings.outTrigger = "Close";
    settings.startShown = startShown;
    settings.inTime = 0.3f;
    settings.outTime = 0.25f;
    // An overshoot of 1 makes popKeys skip the peak, so the screen grows straight to full size.
    settings.overshoot = 1.f;
    settings.alpha = std::move(alpha);
    return inOut(screen, settings);
}

Animator& AnimatorPresets::stateButton(Object& button, const StateButtonSettings& settings) {
    if (settings.looks.empty()) throw std::invalid_argument("a state button needs at least one look");
    auto& anim = button.add<Animator>();
    // The first look stands in when no look has the initial value.
    const StateLook* initial = &settings.looks.front();
    for (const StateLook& look : settings.looks) {
        AnimationClip& clip = anim.addState(look.name).clip;
        clip.scale(button, popKeys(look.scale, settings.time, settings.overshoot));
        for (const auto& [property, value] : look.extras)
            clip.track(property, {AnimKey::current(), {settings.time, value}});
        clip.setLength(settings.time);
        if (look.value == settings.initialValue) initial = &look;
    }
    // A refresh restarts the look of the parameter's value; it comes first so that a refresh
    // fired together with a new value is taken by the same transition.
    for (const StateLook& look : settings.looks)
        anim.addAnyStateTransition(look.name)
            .onTrigger(settings.refreshTrigger)
            .when(settings.parameter, AnimCompare::Equals, look.value)
            .allowSelf();
    // These do not restart the look already shown, so a value plays its clip once when it changes.
    for (const StateLook& look : settings.looks)
        anim.addAnyStateTransition(look.name).when(settings.parameter, AnimCompare::Equals, look.value);

    // Needed before the first step: an unset parameter reads 0, which would pull a button with the
    // level looks into Completed.
    anim.setInteger(settings.parameter, settings.initialValue);
    anim.setDefaultState(initial->name);
    // The default state's clip still plays on the first step; starting at its target keeps the
    // button from growing in from another size.
    button.localScale = {initial->scale, initial->scale, initial->scale};
    for (const auto& [property, value] : initial->extras) property.set(value);
    return anim;
}

StateButtonSettings AnimatorPresets::levelButtonSettings() {
    StateButtonSettings settings;
    settings.looks = {{-1, "Hidden", 0.f, {}}, {0, "Completed", 1.f, {}}, {1, "Next", 1.f, {}}, {2, "Locked", 1.f, {}}};
    return settings;
}

}  // namespace qv
