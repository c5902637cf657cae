/*
 * Runs the boot sequence: services start on creation, a one-second named timer then launches a
 * routine that loads the main scene in the background, and frame updates keep the splash moving
 * meanwhile.
 */
#include "boot/GameManager_PrePreMenu.h"

#include "platform/anim/Lerpable.h"
#include "platform/core/Context.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "services/GameServicesInit.h"

namespace qv {

GameManager_PrePreMenu::GameManager_PrePreMenu() {
    // The name must match the one passed to invoke in OnStart.
    bind("DelayedStart", [this] { DelayedStart(); });
}

void GameManager_PrePreMenu::OnCreate() {
    GameServicesInit::Initialize(&GameServicesInit::OnSuccess, &GameServicesInit::OnError);
}

void GameManager_PrePreMenu::OnStart() {
    invoke("DelayedStart", 1);
    scene().context().screen.targetFrameRate = 60;
}

void GameManager_PrePreMenu::OnUpdate(float) { lerpable->CustomUpdate(); }

void GameManager_PrePreMenu::DelayedStart() { startRoutine(LoadYourAsyncScene()); }

Routine GameManager_PrePreMenu::LoadYourAsyncScene() {
    asyncLoad_ = scene().context().engine->loadSceneAsync("MainMenu");
    // Set before the routine first waits, so even a load that finishes at once cannot activate
    // early.
    asyncLoad_->allowSceneActivation = false;
    // However quickly the scene is built, it waits one more second before it takes over.
    co_await Wait::seconds(1);
    asyncLoad_->allowSceneActivation = true;
    while (!asyncLoad_->isDone) co_await Wait::nextFrame();
}

void GameManager_PrePreMenu::checkWiring(Wiring& w) const { w.need(lerpable, "lerpable"); }

}  // namespace qv
