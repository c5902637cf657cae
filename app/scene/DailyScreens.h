#pragma once

#include "app/scene/PopupKit.h"

namespace qv {

class GameManager_MainMenu;
class MissionManager;
class PopupControls;
class WheelOfFortune;
struct Context;

/// The missions popup: four rows (goal in words, progress bar with its percentage, reward)
/// drawn by the MissionManager it carries.
struct MissionsScreen {
    Object* root = nullptr;
    MissionManager* manager = nullptr;
};
MissionsScreen buildMissionsScreen(popupkit::Markers& items, Object& host, PopupControls& pc);

/// The prize wheel popup: the eight-sided disc under its pointer, the spin button at the hub,
/// "No thanks", the extra-spin button, the ability icons and the coin burst, with its
/// WheelOfFortune. The turning sound is made here and played on the output's source "wheel".
struct WheelScreen {
    Object* root = nullptr;
    WheelOfFortune* wheel = nullptr;
};
WheelScreen buildWheelScreen(popupkit::Markers& items, Object& host, PopupControls& pc, Context* context);

/// The map's buttons for the missions popup (with a badge while a mission waits to be claimed or
/// was just paid) and for the prize wheel (shown while the wheel is offered).
void buildDailyButtons(popupkit::Markers& items, Object& mapScreen, PopupControls& pc, MissionManager& missions,
                       WheelOfFortune& wheel);

}  // namespace qv
