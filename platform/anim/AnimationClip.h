#pragma once

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace qv {

class Object;

/// A float the animator can read and write. Object properties have ready-made ones; anything
/// else (an alpha group's alpha, one channel of a label's colour) is bound by the caller, so
/// this library needs to know nothing about the interface components.
struct FloatProperty {
    std::function<float()> get;
    std::function<void(float)> set;

    explicit operator bool() const { return static_cast<bool>(set); }

    /// Local scale on x, on y, or uniform (x, y and z together; reads x).
    static FloatProperty scaleX(Object& o);
    static FloatProperty scaleY(Object& o);
    static FloatProperty scale(Object& o);
    /// Anchored (local) position.
    static FloatProperty positionX(Object& o);
    static FloatProperty positionY(Object& o);
    /// Local rotation about z, in degrees.
    static FloatProperty rotation(Object& o);
};

/// How a track moves between two keys.
enum class Interp {
    Linear,
    Smooth,  ///< ease in and out within each segment
    Step,    ///< holds the earlier key's value until the next key
};

struct AnimKey {
    float time = 0;  ///< seconds from the start of the clip
    float value = 0;
    /// The value is whatever the property holds when the state is entered, so a clip can start
    /// from wherever an interrupted animation left the element.
    bool fromCurrent = false;

    static AnimKey current(float time = 0) { return {time, 0, true}; }
};

struct AnimTrack {
    FloatProperty property;
    std::vector<AnimKey> keys;  ///< sorted by time
    Interp interp = Interp::Linear;

    /// The track's value at time t; `captured` stands in for keys marked fromCurrent.
    float sample(float t, float captured) const;
};

/// Something to run when the clip passes a moment (an animation event).
struct AnimEvent {
    float time = 0;
    std::function<void()> fn;
};

/// Keyframed tracks over time. A state of an Animator plays one clip.
class AnimationClip {
public:
    /// Plays again from the start after its length (otherwise it holds its last values).
    bool loop = false;

    AnimationClip& track(FloatProperty property, std::vector<AnimKey> keys, Interp interp = Interp::Linear);
    AnimationClip& scale(Object& o, std::vector<AnimKey> keys, Interp interp = Interp::Smooth);
    AnimationClip& scaleX(Object& o, std::vector<AnimKey> keys, Interp interp = Interp::Smooth);
    AnimationClip& scaleY(Object& o, std::vector<AnimKey> keys, Interp interp = Interp::Smooth);
    AnimationClip& positionX(Object& o, std::vector<AnimKey> keys, Interp interp = Interp::Smooth);
    AnimationClip& positionY(Object& o, std::vector<AnimKey> keys, Interp interp = Interp::Smooth);
    AnimationClip& rotation(Object& o, std::vector<AnimKey> keys, Interp interp = Interp::Smooth);
    /// Switches the object on and off at the given moments.
    AnimationClip& active(Object& o, std::initializer_list<std::pair<float, bool>> keys);
    AnimationClip& event(float time, std::function<void()> fn);
    /// Overrides the length, which is otherwise the time of the last key or event.
    AnimationClip& setLength(float seconds);

    float length() const;
    const std::vector<AnimTrack>& tracks() const { return tracks_; }
    const std::vector<AnimEvent>& events() const { return events_; }

    /// Reads every track's property (for the fromCurrent keys), one value per track.
    std::vector<float> capture() const;
    /// Writes every track's value at time t (seconds, already wrapped for looping clips).
    void apply(float t, const std::vector<float>& captured) const;

private:
    std::vector<AnimTrack> tracks_;
    std::vector<AnimEvent> events_;
    float length_ = -1;        // < 0: derived from the keys
    float derivedLength_ = 0;  // the time of the last key or event
};

}  // namespace qv
