#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Routine.h"

namespace qv {

class Wiring;

class Lerpable;

/// The boot scene's controller: starts the online services without waiting for them, animates
/// the splash, and lets the main scene take over no sooner than 2 s after its first frame.
class GameManager_PrePreMenu final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    GameManager_PrePreMenu();

    /// The splash tween, stepped every frame.
    Lerpable* lerpable = nullptr;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate(float dt) override;

    /// The main scene's load while it runs (tests watch it).
    const std::shared_ptr<SceneLoad>& pendingLoad() const { return asyncLoad_; }

private:
    void DelayedStart();
    Routine LoadYourAsyncScene();

    std::shared_ptr<SceneLoad> asyncLoad_;
};

}  // namespace qv
