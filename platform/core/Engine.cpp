/*
 * Runs one scene at a time and swaps it for the next, at once or through a request served over
 * several frames. frame() drives the scene, the render callback and the end-of-frame work, and
 * looks at the pending request last, so a requested swap falls between frames. Persistent roots
 * move to the new scene before the old one is destroyed.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Clock.h"
#include "platform/core/Input.h"

namespace qv {

Engine::Engine(Context& context) : context_(context) { context_.engine = this; }

Engine::~Engine() {
    building_.reset();
    scene_.reset();
}

void Engine::loadScene(const std::string& name) {
    auto it = factories_.find(name);
    if (it == factories_.end()) throw std::runtime_error("no scene named " + name);
    auto next = it->second(context_);
    next->setContext(&context_);
    if (scene_) {
        for (Object* p : persistent_)
            if (auto owned = scene_->releaseRoot(*p)) next->adoptRoot(std::move(owned));
    }
    // The old scene dies in this assignment, so the kept roots must have been moved out by now.
    scene_ = std::move(next);
    scene_->activate();
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(const std::string& name) {
    if (!factories_.count(name)) throw std::runtime_error("no scene named " + name);
    pending_ = std::make_shared<SceneLoad>();
    pending_->name = name;
    building_.reset();
    return pending_;
}

void Engine::dontDestroyOnLoad(Object& root) {
    Object* r = root.root();
    if (std::find(persistent_.begin(), persistent_.end(), r) == persistent_.end()) persistent_.push_back(r);
}

void Engine::applyPendingLoad() {
    if (!pending_) return;
    // Building and swapping take separate calls: a load requested during frame 10 is built at its
    // end and replaces the scene at the end of frame 11 at the earliest.
    if (!building_) {
        // The scene is assembled in one go; it then waits, built but not active.
        building_ = factories_.at(pending_->name)(context_);
        building_->setContext(&context_);
        pending_->progress = 0.9f;
        return;
    }
    if (!pending_->allowSceneActivation) return;
    if (scene_) {
        for (Object* p : persistent_)
            if (auto owned = scene_->releaseRoot(*p)) building_->adoptRoot(std::move(owned));
    }
    scene_ = std::move(building_);
    pending_->progress = 1;
    pending_->isDone = true;
    // Dropped before activation, so a load requested by an OnCreate of the new scene is not wiped.
    pending_.reset();
    scene_->activate();
}

void Engine::frame(float dt, const std::function<void(Scene&)>& render) {
    ++frames_;
    lastDt_ = dt;
    if (context_.clock) context_.clock->advance(dt);
    if (inBackground_) {
        if (context_.input) context_.input->endFrame();
        return;
    }
    if (scene_) {
        scene_->frame(dt);
        if (render) render(*scene_);
        scene_->endOfFrame();
    }
    if (context_.input) context_.input->endFrame();
    applyPendingLoad();
}

}  // namespace qv
