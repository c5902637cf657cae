/*
 * Computes and writes animated values for a given moment, keeping no playback position of its own.
 * The builder methods bind a property to sorted keys and extend the derived length. The player
 * calls capture once when it enters a state and then passes those values to apply at each step,
 * which samples the tracks and writes the results through the setters.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>

#include "platform/core/Object.h"

namespace qv {

// The accessors here hold a reference to the object, so it must outlive any clip that uses them.
FloatProperty FloatProperty::scaleX(Object& o) {
    return {[&o] { return o.localScale.x; }, [&o](float v) { o.localScale.x = v; }};
}

FloatProperty FloatProperty::scaleY(Object& o) {
    return {[&o] { return o.localScale.y; }, [&o](float v) { o.localScale.y = v; }};
}

FloatProperty FloatProperty::scale(Object& o) {
    // Writing evens out the axes: an object scaled (2, 1, 1) reads as 2 and is written back as (2,
    // 2, 2).
    return {[&o] { return o.localScale.x; }, [&o](float v) { o.localScale = {v, v, v}; }};
}

FloatProperty FloatProperty::positionX(Object& o) {
    return {[&o] { return o.localPosition.x; }, [&o](float v) { o.localPosition.x = v; }};
}

FloatProperty FloatProperty::positionY(Object& o) {
    return {[&o] { return o.localPosition.y; }, [&o](float v) { o.localPosition.y = v; }};
}

FloatProperty FloatProperty::rotation(Object& o) {
    return {[&o] { return o.localEuler.z; }, [&o](float v) { o.localEuler.z = v; }};
}

float AnimTrack::sample(float t, float captured) const {
    // A track without keys writes back what the property held on entry.
    if (keys.empty()) return captured;
    auto valueOf = [&](const AnimKey& k) { return k.fromCurrent ? captured : k.value; };
    // These two checks hold the end values outside the keys. They also guarantee that the search
    // below finds a key with another one before it.
    if (t <= keys.front().time) return valueOf(keys.front());
    if (t >= keys.back().time) return valueOf(keys.back());
    // First key later than t; the segment is [it - 1, it].
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const AnimKey& k) { return x < k.time; });
    const AnimKey& a = *(it - 1);
    const AnimKey& b = *it;
    const float span = b.time - a.time;
    float u = span > 0 ? (t - a.time) / span : 1.f;
    switch (interp) {
        case Interp::Step:
            return valueOf(a);
        case Interp::Smooth:
            // Eases within the segment: from 0 to 10 over one second, t = 0.25 gives u = 0.15625
            // and so the value 1.5625, against 2.5 for Linear.
            u = u * u * (3 - 2 * u);
            break;
        case Interp::Linear:
            break;
    }
    return valueOf(a) + (valueOf(b) - valueOf(a)) * u;
}

AnimationClip& AnimationClip::track(FloatProperty property, std::vector<AnimKey> keys, Interp interp) {
    // Sampling needs the keys in time order. The stable sort keeps keys of equal time as given,
    // which allows a jump: between the outer keys, the later of the two applies from that moment.
    std::stable_sort(keys.begin(), keys.end(), [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
    if (!keys.empty()) derivedLength_ = std::max(derivedLength_, keys.back().time);
    tracks_.push_back({std::move(property), std::move(keys), interp});
    return *this;
}

AnimationClip& AnimationClip::scale(Object& o, std::vector<AnimKey> keys, Interp interp) {
    return track(FloatProperty::scale(o), std::move(keys), interp);
}

AnimationClip& AnimationClip::scaleX(Object& o, std::vector<AnimKey> keys, Interp interp) {
    return track(FloatProperty::scaleX(o), std::move(keys), interp);
}

AnimationClip& AnimationClip::scaleY(Object& o, std::vector<AnimKey> keys, Interp interp) {
    return track(FloatProperty::scaleY(o), std::move(keys), interp);
}

AnimationClip& AnimationClip::positionX(Object& o, std::vector<AnimKey> keys, Interp interp) {
    return track(FloatProperty::positionX(o), std::move(keys), interp);
}

AnimationClip& AnimationClip::positionY(Object& o, std::vector<AnimKey> keys, Interp interp) {
    return track(FloatProperty::positionY(o), std::move(keys), interp);
}

AnimationClip& AnimationClip::rotation(Object& o, std::vector<AnimKey> keys, Interp interp) {
    return track(FloatProperty::rotation(o), std::move(keys), interp);
}

AnimationClip& AnimationClip::active(Object& o, std::initializer_list<std::pair<float, bool>> keys) {
    std::vector<AnimKey> k;
    for (auto [time, on] : keys) k.push_back({time, on ? 1.f : 0.f});
    // The switch travels as 1 or 0. Before its first key a track holds that key's value, so a
    // single {0.5, true} turns the object on from the start of the clip.
    FloatProperty p{[&o] { return o.activeSelf() ? 1.f : 0.f; }, [&o](float v) { o.setActive(v >= 0.5f); }};
    return track(std::move(p), std::move(k), Interp::Step);
}

AnimationClip& AnimationClip::event(float time, std::function<void()> fn) {
    // An event after the last key lengthens the clip as well.
    derivedLength_ = std::max(derivedLength_, time);
    events_.push_back({time, std::move(fn)});
    // Events of equal time keep the order in which they were added.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    return *this;
}

AnimationClip& AnimationClip::setLength(float seconds) {
    length_ = seconds;
    return *this;
}

// Zero is an explicit length; a negative one returns to the derived length.
float AnimationClip::length() const { return length_ >= 0 ? length_ : derivedLength_; }

std::vector<float> AnimationClip::capture() const {
    std::vector<float> values;
    values.reserve(tracks_.size());
    // A track without a getter still adds an entry, because apply matches values to tracks by
    // index.
    for (const AnimTrack& t : tracks_) values.push_back(t.property.get ? t.property.get() : 0.f);
    return values;
}

void AnimationClip::apply(float t, const std::vector<float>& captured) const {
    // Tracks are written in the order added, so of two on the same property the later one wins.
    for (size_t i = 0; i < tracks_.size(); ++i) {
        const AnimTrack& tr = tracks_[i];
        if (!tr.property.set) continue;
        tr.property.set(tr.sample(t, i < captured.size() ? captured[i] : 0.f));
    }
}

}  // namespace qv
