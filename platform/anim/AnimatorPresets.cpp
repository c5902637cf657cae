#include "platform/anim/AnimatorPresets.h"

#include <stdexcept>

#include "platform/core/Object.h"

namespace qv {

namespace {

// Comes in from wherever it is, peaks a little past the target and settles on it.
std::vector<AnimKey> popKeys(float target, float time, float overshoot) {
    if (overshoot <= 1.f || target <= 0.f) return {AnimKey::current(), {time, target}};
    return {AnimKey::current(), {time * 0.65f, target * overshoot}, {time, target}};
}

}  // namespace

Animator& AnimatorPresets::inOut(Object& element, const InOutSpec& spec) {
    auto& anim = element.add<Animator>();
    const std::string& in = spec.inTrigger;
    const std::string& out = spec.outTrigger;

    anim.addState("Hidden");
    AnimationClip& inClip = anim.addState(in).clip;
    anim.addState("Shown");
    AnimationClip& outClip = anim.addState(out).clip;
    if (spec.animateScale) {
        inClip.scale(element, popKeys(1.f, spec.inTime, spec.overshoot));
        outClip.scale(element, {AnimKey::current(), {spec.outTime, 0.f}});
    }
    if (spec.alpha) {
        inClip.track(spec.alpha, {AnimKey::current(), {spec.inTime, 1.f}});
        outClip.track(spec.alpha, {AnimKey::current(), {spec.outTime, 0.f}});
    }
    inClip.setLength(spec.inTime);
    outClip.setLength(spec.outTime);

    // Order matters where two could hold at once: a pending way out wins over settling in.
    anim.addTransition("Hidden", in).onTrigger(in);
    anim.addTransition(out, in).onTrigger(in);
    anim.addTransition(in, out).onTrigger(out);
    anim.addTransition("Shown", out).onTrigger(out);
    anim.addTransition(in, "Shown").atClipEnd();
    anim.addTransition(out, "Hidden").atClipEnd();

    if (!spec.pulseTrigger.empty()) {
        const std::string& pulse = spec.pulseTrigger;
        AnimationClip& pulseClip = anim.addState(pulse).clip;
        if (spec.animateScale) pulseClip.scale(element, {AnimKey::current(), {0.12f, 1.12f}, {0.3f, 1.f}});
        pulseClip.setLength(0.3f);
        anim.addTransition(pulse, out).onTrigger(out);
        anim.addTransition("Shown", pulse).onTrigger(pulse);
        anim.addTransition(pulse, pulse).onTrigger(pulse);
        anim.addTransition(pulse, "Shown").atClipEnd();
    }

    const float v = spec.startShown ? 1.f : 0.f;
    if (spec.animateScale) element.localScale = {v, v, v};
    if (spec.alpha) spec.alpha.set(v);
    anim.setDefaultState(spec.startShown ? "Shown" : "Hidden");
    return anim;
}

Animator& AnimatorPresets::entryExit(Object& element, bool startShown) {
    InOutSpec spec;
    spec.startShown = startShown;
    return inOut(element, spec);
}

Animator& AnimatorPresets::screen(Object& screen, bool startShown, FloatProperty alpha) {
    InOutSpec spec;
    spec.outTrigger = "Close";
    spec.startShown = startShown;
    spec.inTime = 0.3f;
    spec.outTime = 0.25f;
    spec.overshoot = 1.f;
    spec.alpha = std::move(alpha);
    return inOut(screen, spec);
}

Animator& AnimatorPresets::stateButton(Object& button, const StateButtonSpec& spec) {
    if (spec.looks.empty()) throw std::invalid_argument("a state button needs at least one look");
    auto& anim = button.add<Animator>();
    const StateLook* initial = &spec.looks.front();
    for (const StateLook& look : spec.looks) {
        AnimationClip& clip = anim.addState(look.name).clip;
        clip.scale(button, popKeys(look.scale, spec.time, spec.overshoot));
        for (const auto& [property, value] : look.extras)
            clip.track(property, {AnimKey::current(), {spec.time, value}});
        clip.setLength(spec.time);
        if (look.value == spec.initialValue) initial = &look;
    }
    // A refresh restarts the look of the parameter's value; it comes first so that a refresh
    // fired together with a new value is taken by the same transition.
    for (const StateLook& look : spec.looks)
        anim.addAnyStateTransition(look.name)
            .onTrigger(spec.refreshTrigger)
            .when(spec.parameter, AnimCompare::Equals, look.value)
            .allowSelf();
    for (const StateLook& look : spec.looks)
        anim.addAnyStateTransition(look.name).when(spec.parameter, AnimCompare::Equals, look.value);

    anim.setInteger(spec.parameter, spec.initialValue);
    anim.setDefaultState(initial->name);
    button.localScale = {initial->scale, initial->scale, initial->scale};
    for (const auto& [property, value] : initial->extras) property.set(value);
    return anim;
}

StateButtonSpec AnimatorPresets::levelButtonSpec() {
    StateButtonSpec spec;
    spec.looks = {{-1, "Hidden", 0.f, {}}, {0, "Completed", 1.f, {}}, {1, "Next", 1.f, {}}, {2, "Locked", 1.f, {}}};
    return spec;
}

}  // namespace qv
