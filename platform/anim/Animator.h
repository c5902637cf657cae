#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"

namespace qv {

class Animator;

/// Comparison of a transition condition. Integers and floats compare by value; bools use
/// IsTrue / IsFalse.
enum class AnimCompare { Equals, NotEquals, Greater, Less, IsTrue, IsFalse };

/// One state of an animator: a name and the clip it plays while current.
struct AnimatorState {
    std::string name;
    AnimationClip clip;
    /// Multiplies the frame time while this state plays.
    float speed = 1;
};

/// A way out of a state (or out of any state). Built fluently:
///   anim.addTransition("Shown", "Exit").onTrigger("Exit");
///   anim.addTransition("Entry", "Shown").atClipEnd();
///   anim.addAnyStateTransition("Locked").when("State", AnimCompare::Equals, 2);
class AnimatorTransition {
public:
    /// Needs this trigger pending; taking the transition consumes it.
    AnimatorTransition& onTrigger(std::string_view trigger);
    /// Needs a parameter condition; several conditions must all hold.
    AnimatorTransition& when(std::string_view parameter, AnimCompare op, double value = 0);
    /// Only once the state has played this share of its clip (1 = the whole clip).
    AnimatorTransition& afterExitTime(float normalizedTime);
    /// Taken once the clip has played to its end (and its other conditions hold).
    AnimatorTransition& atClipEnd() { return afterExitTime(1.f); }
    /// An any-state transition normally skips its own destination; this lets it restart it.
    AnimatorTransition& allowSelf(bool allow = true);

private:
    friend class Animator;
    struct Condition {
        int parameter;
        AnimCompare op;
        double value;
        int slot;  // where the animator keeps the parameter
    };
    Animator* owner_ = nullptr;
    int from_ = -1;  // -1: any state
    int to_ = 0;
    std::optional<int> trigger_;
    int triggerSlot_ = -1;
    std::vector<Condition> conditions_;
    bool hasExitTime_ = false;
    float exitTime_ = 1;
    bool toSelf_ = false;
};

/// A small state machine that animates properties, driven by named triggers and parameters.
///
/// Triggers stay pending until a transition takes them: a trigger set twice before the
/// animator's step is taken once, and a trigger that no transition of the current state can
/// take stays pending (until reset, or taken after a later state change). The animator steps
/// in the scene's animation phase (OnAnimate): at most one transition per step, checked in the
/// order they were added, then the (new) state's clip advances by the frame time.
/// A clip that does not loop stops writing once it has written its last values, so other code
/// may move the element afterwards.
class Animator final : public Component {
public:
    Animator() = default;

    /// The id used by the integer overloads (computed once by callers that cache it).
    static int stringToHash(std::string_view name);

    // --- parameters ------------------------------------------------------------------------
    // Parameters exist once they are set or named by a condition; unset ones read 0 / false.
    void setTrigger(std::string_view name) { setTrigger(stringToHash(name)); }
    void setTrigger(int id);
    void resetTrigger(std::string_view name) { resetTrigger(stringToHash(name)); }
    void resetTrigger(int id);
    /// Set and not yet taken by a transition.
    bool isTriggerSet(std::string_view name) const { return isTriggerSet(stringToHash(name)); }
    bool isTriggerSet(int id) const;

    void setInteger(std::string_view name, int value) { setInteger(stringToHash(name), value); }
    void setInteger(int id, int value);
    int getInteger(std::string_view name) const { return getInteger(stringToHash(name)); }
    int getInteger(int id) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;

    // --- the state machine -----------------------------------------------------------------
    /// Adds a state; the first one added is the default state.
    AnimatorState& addState(std::string name);
    AnimatorState* state(std::string_view name);
    void setDefaultState(std::string_view name);
    const std::string& defaultState() const;
    AnimatorTransition& addTransition(std::string_view from, std::string_view to);
    AnimatorTransition& addAnyStateTransition(std::string_view to);

    /// Calls fn with the state's name each time a state is entered (the default one included).
    void onStateEntered(std::function<void(const std::string&)> fn) { listeners_.push_back(std::move(fn)); }

    /// Jumps to a state now, without a transition (its clip starts on the next step).
    void play(std::string_view stateName);

    /// The current state; before the first step, the default state.
    const std::string& currentState() const;
    bool isInState(std::string_view name) const { return currentState() == name; }
    /// Seconds spent in the current state (scaled by its speed).
    float stateTime() const { return time_; }
    /// stateTime over the clip's length; 1 or more once a clip without loop has ended.
    float normalizedTime() const;

    /// One step: takes at most one transition, then advances the clip by dt.
    void update(float dt);
    void OnAnimate(float dt) override { update(dt); }

private:
    struct Param {
        enum class Kind { Trigger, Int, Float, Bool } kind = Kind::Trigger;
        std::string name;
        int i = 0;
        float f = 0;
        bool b = false;
    };
    friend class AnimatorTransition;
    int indexOf(std::string_view name) const;
    int require(std::string_view name) const;
    int declare(std::string_view name, Param::Kind kind);
    const Param* param(int id) const;
    /// The slot of a parameter, made (unset) when it does not exist yet; slots never move.
    int slotOf(int id);
    double numeric(const Param& p) const;
    bool holds(const AnimatorTransition& t, float normalizedTime) const;
    void enter(int index);
    void advance(float dt);
    /// After a step: the clip has nothing left to write or fire and no transition can hold
    /// before a parameter or the state changes, so the next steps only count time.
    bool settled() const;

    std::vector<std::unique_ptr<AnimatorState>> states_;
    std::vector<std::unique_ptr<AnimatorTransition>> transitions_;
    std::unordered_map<int, int> slots_;
    std::vector<Param> params_;
    /// The transitions that may leave each state, in the order they were added (any-state ones
    /// included), rebuilt when a transition is added.
    std::vector<std::vector<const AnimatorTransition*>> byState_;
    size_t byStateFor_ = 0;
    std::vector<std::function<void(const std::string&)>> listeners_;
    int default_ = 0;
    int current_ = -1;  // -1 until the first step enters the default state
    float time_ = 0;
    bool fresh_ = true;      // nothing of the current state's clip has played yet
    bool finished_ = false;  // a clip without loop has written its last values
    unsigned entries_ = 0;   // counts state entries, so events notice a state change
    std::vector<float> captured_;
    bool asleep_ = false;
};

}  // namespace qv
