#pragma once

namespace qv {

class Scene;
struct Context;
class Object;
class PhysicsWorld;
class GameManager_MainMenu;
class BubbleManager;
class PopupControls;
class VictoryPanel;
class LifeManager;
class TransactionManager;
class TransactionDisplay;

/// What the builders of the main scene share while they assemble it: the roots, in draw order,
/// and the components that other parts wire to. Each builder fills in its own members.
struct MainSceneParts {
    Scene* scene = nullptr;
    Context* context = nullptr;

    // Roots, drawn in this order.
    Object* backgroundCanvas = nullptr;  // map pictures, gradients, ambience
    Object* field = nullptr;             // world root with the play camera: walls and balls
    Object* gameCanvas = nullptr;        // the play screen's interface
    Object* mapCanvas = nullptr;         // the level map's interface
    Object* popupCanvas = nullptr;       // every popup
    Object* managers = nullptr;          // objects that only carry controllers

    PhysicsWorld* physics = nullptr;
    GameManager_MainMenu* gMMS = nullptr;
    BubbleManager* bMS = nullptr;
    // Set by buildPopups.
    PopupControls* pCS = nullptr;
    VictoryPanel* vPS = nullptr;
    LifeManager* lMS = nullptr;
    TransactionManager* tMS = nullptr;
    TransactionDisplay* tDS = nullptr;
};

/// The play field and the play screen (balls, walls, word display, titles, buttons).
void buildPlayField(MainSceneParts& parts);
/// The level map, its backgrounds, languages and settings.
void buildLevelMap(MainSceneParts& parts);
/// Every popup, the victory panel, the coin display and the lives; runs after the map and the
/// play field, and wires itself to whatever of them exists.
void buildPopups(MainSceneParts& parts);
/// The tutorials' overlay, hand and hint anchors; runs after the popups (it anchors a hint there).
void buildTutorials(MainSceneParts& parts);

}  // namespace qv
