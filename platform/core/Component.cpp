/*
 * Passes a component's delayed calls and routines on to its scene, while the table of named
 * operations stays in the component. Without a scene, scheduling or starting throws, but
 * cancelling and stopping do nothing and the queries answer false.
 */
#include "platform/core/Component.h"

#include <stdexcept>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"

namespace qv {

Component::~Component() {
    // The derived part is already destroyed here, so the scene must not expect overridden hooks to
    // run.
    if (scene_) scene_->forgetComponent(*this);
}

Scene& Component::scene() const {
    if (!scene_) throw std::logic_error("component is not in a scene: " + (object_ ? object_->name : std::string("?")));
    return *scene_;
}

bool Component::isActiveAndEnabled() const { return enabled && object_ && object_->activeInHierarchy(); }

void Component::invoke(const std::string& name, float delaySeconds) {
    // Checked when scheduling, so a wrong name fails at the caller and not after the delay.
    if (!operations_.count(name)) throw std::logic_error("invoke: no operation named " + name);
    scene().schedule(*this, name, delaySeconds);
}

void Component::cancelInvoke(const std::string& name) {
    if (scene_) scene_->cancel(*this, name);
}

void Component::cancelAllInvokes() {
    if (scene_) scene_->cancelAll(*this);
}

bool Component::isInvoking(const std::string& name) const { return scene_ && scene_->isScheduled(*this, name); }

// An unknown name gives false here, where invoke throws.
bool Component::callByName(const std::string& name) {
    auto it = operations_.find(name);
    if (it == operations_.end()) return false;
    auto fn = it->second;  // the operation may rebind names
    fn();
    return true;
}

RoutineId Component::startRoutine(Routine r) { return scene().startRoutine(*this, std::move(r)); }
void Component::stopRoutine(RoutineId id) {
    if (scene_) scene_->stopRoutine(id);
}
void Component::stopAllRoutines() {
    if (scene_) scene_->stopRoutines(*this);
}
bool Component::isRoutineRunning(RoutineId id) const { return scene_ && scene_->isRoutineRunning(id); }

}  // namespace qv
