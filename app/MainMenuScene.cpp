#include <memory>
#include <string>

#include "app/Scenes.h"
#include "app/scene/MainSceneParts.h"
#include "menu/GameManager_MainMenu.h"
#include "platform/audio/AudioOut.h"
#include "platform/core/Canvas.h"
#include "platform/core/Context.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FocusRing.h"
#include "play/BubbleManager.h"
#include "popups/PopupControls.h"
#include "services/AudioManagerPersistant.h"
#include "services/NotificationManager.h"
#include "state/DataHolder.h"
#include "state/PlayerSettings.h"

namespace qv {

std::unique_ptr<Scene> buildMainMenuScene(Context& context) {
    auto scene = std::make_unique<Scene>("MainMenu", &context);
    EventSystem& events = EventSystem::install(*scene);

    // The physics world lives as long as the scene's systems, which outlive its objects.
    auto physics = std::make_shared<PhysicsWorld>();
    scene->addSystem(Scene::Phase::Physics, [physics](Scene&, float dt) { physics->step(dt); });

    MainSceneParts parts;
    parts.scene = scene.get();
    parts.context = &context;
    parts.physics = physics.get();
    parts.backgroundCanvas = &scene->addRoot("BackgroundCanvas");
    parts.field = &scene->addRoot("Field");
    parts.gameCanvas = &scene->addRoot("GameCanvas");
    parts.mapCanvas = &scene->addRoot("MapCanvas");
    parts.popupCanvas = &scene->addRoot("PopupCanvas");
    parts.managers = &scene->addRoot("Managers");
    for (Object* canvas : {parts.backgroundCanvas, parts.gameCanvas, parts.mapCanvas, parts.popupCanvas})
        canvas->size = Canvas::Size;

    buildLevelMap(parts);
    buildPlayField(parts);
    // The map starts its levels on the play field.
    parts.gMMS->bMS = parts.bMS;
    // Every popup, the victory panel and the lives, wired to the map and the play field.
    buildPopups(parts);
    // Reminders while the player is away: scheduled on leaving, cancelled on coming back.
    parts.managers->addChild("NotificationManager").add<NotificationManager>();
    buildTutorials(parts);

    // The sound output's clock moves with the frames: it times the log and ends clips that do not loop.
    scene->addSystem(Scene::Phase::Input, [](Scene& s, float dt) {
        if (s.hasContext() && s.context().audio) s.context().audio->advance(dt);
    });

    // The keyboard focus: its ring over everything; in a level in play, Tab cycles the balls
    // that match what was typed; the main button of a screen takes the focus first.
    Object& ring = scene->addRoot("FocusRing");
    ring.size = Canvas::Size;
    ring.add<FocusRing>();
    events.tabTaken = [bm = parts.bMS, pc = parts.pCS] {
        return bm && bm->isPlaying && !DataHolder::gamePaused && !(pc && pc->isPopupOpen) &&
               PlayerSettings::current().keyboardPlay;
    };
    for (const char* name : {"ActionAcceptOneShotPP", "NextLevel", "ActionGeneric", "ActionGenericYES", "Spin"})
        if (Object* o = scene->find(name))
            if (auto* b = o->get<Button>()) b->focusFirst = true;

    // The app's one sound player; its start-up keeps it across scene loads.
    Object& audio = scene->addRoot(std::string(AudioManagerPersistant::TAG));
    audio.tag = AudioManagerPersistant::TAG;
    audio.add<AudioManagerPersistant>();
    // A reference left unset is a fault of this assembly: it stops here, naming it, rather than
    // leaving a button or a counter that silently does nothing.
    scene->requireWiring();
    return scene;
}

}  // namespace qv
