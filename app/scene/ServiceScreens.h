#pragma once

#include "app/scene/PopupKit.h"

namespace qv {

class PopupControls;
struct VictoryScreen;
struct MainSceneParts;

/// The feedback popup: the two text fields and the send button, with the mail logic.
popupkit::Card buildFeedbackPopup(popupkit::Markers& items, Object& host, PopupControls& pc);

/// What the outside services show on screen: the test store's confirmation screen over every
/// popup, the share picture's decorations and the victory panel's share buttons, the toast that
/// names a saved picture, the settings screen's feedback button and its reminders note.
void buildServiceScreens(popupkit::Markers& items, MainSceneParts& parts, PopupControls& pc, VictoryScreen& victory);

}  // namespace qv
