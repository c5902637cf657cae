#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Context.h"
#include "platform/core/Scene.h"

namespace qv {

/// A scene being loaded in the background: building runs while activation is held back.
struct SceneLoad {
    std::string name;
    bool allowSceneActivation = false;
    bool isDone = false;
    /// 0.9 once the scene is built and waits for activation, 1 when it runs.
    float progress = 0;
};

/// Owns the running scene, switches scenes and runs frames. Rendering and input come from the
/// backend (window or headless) that drives it.
class Engine {
public:
    using SceneFactory = std::function<std::unique_ptr<Scene>(Context&)>;

    explicit Engine(Context& context);
    ~Engine();

    Context& context() { return context_; }
    void registerScene(const std::string& name, SceneFactory factory) { factories_[name] = std::move(factory); }
    /// Builds and activates a scene at once (the first scene).
    void loadScene(const std::string& name);
    /// Starts building a scene in the background; it replaces the running one at the end of the
    /// first frame in which it is built and `allowSceneActivation` is set.
    std::shared_ptr<SceneLoad> loadSceneAsync(const std::string& name);
    /// Keeps a root object (and everything under it) across scene changes.
    void dontDestroyOnLoad(Object& root);

    Scene* scene() { return scene_.get(); }
    /// One frame of dt seconds: phases 1-6 of the scene, then `render`, then end-of-frame.
    void frame(float dt, const std::function<void(Scene&)>& render = {});
    unsigned long long frameCount() const { return frames_; }
    /// The frame time handed to the last frame (0 before the first).
    float lastFrameTime() const { return lastDt_; }

    /// While the app is in the background (a minimised window, `pause` in a script) frames run no
    /// steps: the wall clock advances by their time, and nothing in the scene does.
    void setInBackground(bool background) { inBackground_ = background; }
    bool inBackground() const { return inBackground_; }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    void applyPendingLoad();

    Context& context_;
    bool inBackground_ = false;
    std::map<std::string, SceneFactory> factories_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> building_;
    std::shared_ptr<SceneLoad> pending_;
    std::vector<Object*> persistent_;
    unsigned long long frames_ = 0;
    float lastDt_ = 0;
    bool quitRequested_ = false;
};

}  // namespace qv
