/*
 * Runs a state machine whose states each play one clip. Setters change parameters, and update
 * takes at most one transition whose conditions hold, enters its target and then advances the
 * clip, firing the events it passes. Parameters live in numbered slots that transitions remember,
 * which spares a lookup by id at each test. When nothing can change without outside action, update
 * puts the animator to sleep; the setters, play and calls that add or hand out states wake it, so
 * a new method that alters its state must clear asleep_ too.
 */
#include "platform/anim/Animator.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace qv {

// --- transitions -----------------------------------------------------------------------------

AnimatorTransition& AnimatorTransition::onTrigger(std::string_view trigger) {
    trigger_ = Animator::stringToHash(trigger);
    // Reserves the slot even if the parameter was not set yet, so holds can index it without a
    // check. It needs owner_, which addTransition and addAnyStateTransition fill in. A second call
    // replaces the trigger.
    triggerSlot_ = owner_->slotOf(*trigger_);
    return *this;
}

AnimatorTransition& AnimatorTransition::when(std::string_view parameter, AnimCompare op, double value) {
    const int id = Animator::stringToHash(parameter);
    // Conditions add up, and all of them have to hold.
    conditions_.push_back({id, op, value, owner_->slotOf(id)});
    return *this;
}

AnimatorTransition& AnimatorTransition::afterExitTime(float normalizedTime) {
    hasExitTime_ = true;
    // Counted in clip lengths: 1 is the end of the clip, 0.5 its middle.
    exitTime_ = normalizedTime;
    return *this;
}

AnimatorTransition& AnimatorTransition::allowSelf(bool allow) {
    // Matters for any-state transitions; one added with an explicit source may lead back to it
    // without this.
    toSelf_ = allow;
    return *this;
}

// --- parameters ------------------------------------------------------------------------------

int Animator::stringToHash(std::string_view name) {
    // FNV-1a: stable across runs, so cached ids stay valid.
    unsigned h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    // The arithmetic relies on unsigned wrap-around. An id may come out negative, which is as
    // valid as any other.
    return static_cast<int>(h);
}

const Animator::Param* Animator::param(int id) const {
    auto it = slots_.find(id);
    // Null for an unknown id lets the getters answer with a default and create no slot.
    return it == slots_.end() ? nullptr : &params_[static_cast<size_t>(it->second)];
}

int Animator::slotOf(int id) {
    // An unset parameter reads as a trigger that is not set: 0 and false, like a missing one.
    auto [it, added] = slots_.try_emplace(id, static_cast<int>(params_.size()));
    // Slots are only appended, so a number kept by a transition stays valid. With three parameters
    // known, a new id gets slot 3.
    if (added) params_.emplace_back();
    return it->second;
}

int Animator::declare(std::string_view name, Param::Kind kind) {
    const int id = stringToHash(name);
    Param& p = params_[static_cast<size_t>(slotOf(id))];
    if (p.name.empty()) p.name = std::string(name);
    // The kind follows the latest setter, while the name is stored once.
    p.kind = kind;
    return id;
}

void Animator::setTrigger(int id) {
    asleep_ = false;
    Param& p = params_[static_cast<size_t>(slotOf(id))];
    p.kind = Param::Kind::Trigger;
    // Stays set until a transition that uses it is taken or resetTrigger clears it, so it can wait
    // through several states.
    p.b = true;
}

void Animator::resetTrigger(int id) {
    auto it = slots_.find(id);
    if (it == slots_.end()) return;
    asleep_ = false;
    Param& p = params_[static_cast<size_t>(it->second)];
    // A parameter of another kind is left as it is.
    if (p.kind == Param::Kind::Trigger) p.b = false;
}

bool Animator::isTriggerSet(int id) const {
    const Param* p = param(id);
    return p && p->kind == Param::Kind::Trigger && p->b;
}

void Animator::setInteger(int id, int value) {
    asleep_ = false;
    Param& p = params_[static_cast<size_t>(slotOf(id))];
    p.kind = Param::Kind::Int;
    p.i = value;
}

int Animator::getInteger(int id) const {
    const Param* p = param(id);
    // No conversion between kinds: a parameter last set as a float reads as 0 here.
    return p && p->kind == Param::Kind::Int ? p->i : 0;
}

void Animator::setFloat(std::string_view name, float value) {
    asleep_ = false;
    params_[static_cast<size_t>(slotOf(declare(name, Param::Kind::Float)))].f = value;
}

float Animator::getFloat(std::string_view name) const {
    const Param* p = param(stringToHash(name));
    return p && p->kind == Param::Kind::Float ? p->f : 0.f;
}

void Animator::setBool(std::string_view name, bool value) {
    asleep_ = false;
    params_[static_cast<size_t>(slotOf(declare(name, Param::Kind::Bool)))].b = value;
}

bool Animator::getBool(std::string_view name) const {
    const Param* p = param(stringToHash(name));
    return p && p->kind == Param::Kind::Bool && p->b;
}

// Brings all kinds to one type for the comparisons in holds; a bool or trigger counts as 1 or 0.
double Animator::numeric(const Param& p) const {
    switch (p.kind) {
        case Param::Kind::Int:
            return p.i;
        case Param::Kind::Float:
            return p.f;
        case Param::Kind::Bool:
        case Param::Kind::Trigger:
            return p.b ? 1 : 0;
    }
    return 0;
}

// --- states ----------------------------------------------------------------------------------

AnimatorState& Animator::addState(std::string name) {
    asleep_ = false;
    // States are looked up by name, so names have to be unique.
    if (indexOf(name) >= 0) throw std::invalid_argument("animator state added twice: " + name);
    // Each state is allocated on its own, so the returned reference stays good when more are
    // added.
    states_.push_back(std::make_unique<AnimatorState>());
    states_.back()->name = std::move(name);
    return *states_.back();
}

int Animator::indexOf(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i]->name == name) return static_cast<int>(i);
    return -1;
}

int Animator::require(std::string_view name) const {
    const int i = indexOf(name);
    // A misspelt state name fails here, at the call, while state() answers null.
    if (i < 0) throw std::invalid_argument("animator has no state " + std::string(name));
    return i;
}

AnimatorState* Animator::state(std::string_view name) {
    // The caller may change the state's clip: the next step looks at everything again.
    asleep_ = false;
    const int i = indexOf(name);
    return i < 0 ? nullptr : states_[static_cast<size_t>(i)].get();
}

// Takes effect only while no state has been entered; it does not move a running animator.
void Animator::setDefaultState(std::string_view name) { default_ = require(name); }

const std::string& Animator::defaultState() const {
    static const std::string none;
    return states_.empty() ? none : states_[static_cast<size_t>(default_)]->name;
}

AnimatorTransition& Animator::addTransition(std::string_view from, std::string_view to) {
    asleep_ = false;
    auto t = std::make_unique<AnimatorTransition>();
    t->owner_ = this;
    // Both states must have been added before. The order of adding transitions is their priority,
    // as update takes the first that holds.
    t->from_ = require(from);
    t->to_ = require(to);
    transitions_.push_back(std::move(t));
    return *transitions_.back();
}

AnimatorTransition& Animator::addAnyStateTransition(std::string_view to) {
    asleep_ = false;
    auto t = std::make_unique<AnimatorTransition>();
    t->owner_ = this;
    // from_ keeps its default; holds and update read a negative one as any state.
    t->to_ = require(to);
    transitions_.push_back(std::move(t));
    return *transitions_.back();
}

const std::string& Animator::currentState() const {
    // Before the first step this names the default state, although its clip has not started and no
    // listener has heard of it.
    if (current_ < 0) return defaultState();
    return states_[static_cast<size_t>(current_)]->name;
}

float Animator::normalizedTime() const {
    if (current_ < 0) return 0;
    const float len = states_[static_cast<size_t>(current_)]->clip.length();
    // A state without a clip has nothing to wait for.
    if (len <= 0) return 1;
    // Not limited to 1: after 2.5 s, a clip of 1 s gives 2.5, looping or not.
    return time_ / len;
}

// Enters at once and ignores transitions; playing the current state restarts it. The clip's first
// values are written at the next update.
void Animator::play(std::string_view stateName) { enter(require(stateName)); }

// --- stepping --------------------------------------------------------------------------------

bool Animator::holds(const AnimatorTransition& t, float normalized) const {
    // A transition with a source counts in that state alone. An any-state one skips its own
    // target, which would otherwise restart for as long as its conditions hold.
    if (t.from_ >= 0 ? t.from_ != current_ : (t.to_ == current_ && !t.toSelf_)) return false;
    // A small tolerance: frame times summed in floats land a hair short of the clip's end.
    if (t.hasExitTime_ && normalized + 1e-4f < t.exitTime_) return false;
    if (t.trigger_) {
        const Param& p = params_[static_cast<size_t>(t.triggerSlot_)];
        // The kind is checked because another setter may have turned the parameter into something
        // else.
        if (p.kind != Param::Kind::Trigger || !p.b) return false;
    }
    for (const auto& c : t.conditions_) {
        const double v = numeric(params_[static_cast<size_t>(c.slot)]);
        bool ok = false;
        switch (c.op) {
            case AnimCompare::Equals:
                // Compared as double, without tolerance: a float parameter set to 0.1f does not
                // equal the value 0.1.
                ok = v == c.value;
                break;
            case AnimCompare::NotEquals:
                ok = v != c.value;
                break;
            case AnimCompare::Greater:
                ok = v > c.value;
                break;
            case AnimCompare::Less:
                ok = v < c.value;
                break;
            case AnimCompare::IsTrue:
                ok = v != 0;
                break;
            case AnimCompare::IsFalse:
                ok = v == 0;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::enter(int index) {
    asleep_ = false;
    current_ = index;
    time_ = 0;
    fresh_ = true;
    finished_ = false;
    ++entries_;
    // Captured before the new clip writes anything, so keys marked fromCurrent start from what the
    // previous state left.
    captured_ = states_[static_cast<size_t>(index)]->clip.capture();
    // A listener may enter another state. That inner call has then told all listeners about the
    // newer state, so the changed count ends this loop before the outdated name goes any further.
    const unsigned mine = entries_;
    const std::string name = states_[static_cast<size_t>(index)]->name;
    for (size_t i = 0; i < listeners_.size() && entries_ == mine; ++i) listeners_[i](name);
}

void Animator::update(float dt) {
    // settled() requires a current state, so indexing by current_ is valid here.
    if (asleep_) {
        // Nothing can happen until a parameter or the state changes; only the clock moves.
        time_ += dt * states_[static_cast<size_t>(current_)]->speed;
        return;
    }
    if (states_.empty()) return;
    if (current_ < 0) enter(default_);
    // Sorts the transitions by state again whenever the count of either has changed. Any-state
    // ones go into every list, and the order of adding is kept.
    if (byStateFor_ != transitions_.size() || byState_.size() != states_.size()) {
        byState_.assign(states_.size(), {});
        for (const auto& t : transitions_)
            for (size_t s = 0; s < states_.size(); ++s)
                if (t->from_ < 0 || t->from_ == static_cast<int>(s)) byState_[s].push_back(t.get());
        byStateFor_ = transitions_.size();
    }
    const auto& candidates = byState_[static_cast<size_t>(current_)];
    const float normalized = candidates.empty() ? 0.f : normalizedTime();
    for (const AnimatorTransition* t : candidates) {
        if (!holds(*t, normalized)) continue;
        if (t->trigger_) {
            // Only the trigger of the transition taken is used up. It is cleared before enter, so
            // a listener can set it again for the next step.
            Param& p = params_[static_cast<size_t>(t->triggerSlot_)];
            if (p.kind == Param::Kind::Trigger) p.b = false;
        }
        // Leaving at the clip's end: make sure its last values were written, even when the
        // summed frame times fell a hair short of the length.
        const AnimationClip& clip = states_[static_cast<size_t>(current_)]->clip;
        if (t->hasExitTime_ && t->exitTime_ >= 1 && !finished_ && !clip.loop) clip.apply(clip.length(), captured_);
        enter(t->to_);
        // One transition per step: the candidates belong to the state just left.
        break;
    }
    // A state entered above already plays this step's dt.
    advance(dt);
    // Worked out afresh after the events, which may have changed parameters or the state.
    asleep_ = settled();
}

bool Animator::settled() const {
    // A state entered during the step (by an event) has not played yet; transitions added during
    // it are not sorted in yet.
    if (current_ < 0 || fresh_ || byStateFor_ != transitions_.size() || byState_.size() != states_.size()) return false;
    const AnimatorState& st = *states_[static_cast<size_t>(current_)];
    const AnimationClip& clip = st.clip;
    const float len = clip.length();
    if (clip.loop && len > 0) {
        // A looping clip writes and fires its events on every cycle.
        if (!clip.tracks().empty() || !clip.events().empty()) return false;
    } else {
        // Without tracks finished_ is not set at all, so such a clip is judged by its events
        // alone.
        if (!clip.tracks().empty() && !finished_) return false;
        for (const AnimEvent& e : clip.events())
            if (e.time > time_) return false;
    }
    // Time only ever opens an exit time: a way out that the parameters allow is taken sooner or
    // later, so only an animator whose parameters close every way out may rest.
    for (const AnimatorTransition* t : byState_[static_cast<size_t>(current_)])
        if (holds(*t, std::numeric_limits<float>::infinity())) return false;
    // Infinite time has opened all exit times, so the remaining ways out are shut by parameters,
    // and setting one of those wakes the animator.
    return true;
}

void Animator::advance(float dt) {
    const AnimatorState& st = *states_[static_cast<size_t>(current_)];
    const AnimationClip& clip = st.clip;
    const float before = time_;
    const bool fresh = fresh_;
    time_ += dt * st.speed;
    // Cleared before any event runs: an event may enter another state, and the mark set there has
    // to reach settled().
    fresh_ = false;
    const float len = clip.length();

    if (!clip.tracks().empty()) {
        if (clip.loop && len > 0) {
            // Wraps the time into the cycle: 2.5 s in a clip of 1 s samples at 0.5 s.
            clip.apply(std::fmod(time_, len), captured_);
        } else if (!finished_) {
            clip.apply(std::min(time_, len), captured_);
            // Set after the last values were written. From then on the tracks stay silent, so
            // other code can change the property.
            finished_ = time_ >= len;
        }
    }

    // Events whose moment this step passed; time 0 counts on the first step of a state.
    if (clip.events().empty()) return;
    const unsigned mine = entries_;
    // The window leaves out its start and includes its end, so an event on the border of two steps
    // fires once.
    auto passed = [&](float at) { return (fresh ? at >= before : at > before) && at <= time_; };
    if (clip.loop && len > 0) {
        // A long step may span several cycles. With length 1 and a step from 0.9 to 2.1, cycles 0
        // to 2 are searched: an event at 0.5 fires at 1.5, one at 0 fires at 1 and at 2.
        const long first = static_cast<long>(std::floor(before / len));
        const long last = static_cast<long>(std::floor(time_ / len));
        for (long cycle = first; cycle <= last; ++cycle)
            for (const AnimEvent& e : clip.events()) {
                // An event that entered another state ends the loop; the rest belong to the clip
                // left behind.
                if (entries_ != mine) return;
                const float at = e.time + static_cast<float>(cycle) * len;
                // In a looping clip an event must lie before the length, as the length itself is
                // already time 0 of the next cycle.
                if (passed(at) && e.time < len) e.fn();
            }
    } else {
        for (const AnimEvent& e : clip.events()) {
            if (entries_ != mine) return;
            // Time runs on after the clip's end, so an event later than a length set by setLength
            // still fires, and settled() waits for it.
            if (passed(e.time)) e.fn();
        }
    }
}

}  // namespace qv
