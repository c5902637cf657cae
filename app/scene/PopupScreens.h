#pragma once

#include <vector>

#include "app/scene/PopupKit.h"

namespace qv {

class Animator;
class PopupControls;
class VictoryPanel;
class TransactionManager;
class TransactionDisplay;

/// The victory popup as the popup builder wires it.
struct VictoryScreen {
    Object* root = nullptr;
    VictoryPanel* panel = nullptr;
    /// The three stars' objects, popped in by the popup's animation.
    std::vector<Object*> stars;
    /// "Good job!", "Great!" or "Perfect!" by the stars earned.
    Label* praise = nullptr;
    /// The buttons that leave the panel: NextLevel, ReplayLevel, MainMenu.
    Button* next = nullptr;
    Button* replay = nullptr;
    Button* map = nullptr;
};

/// Builds the victory popup's card under the popup host, with its VictoryPanel.
VictoryScreen buildVictoryScreen(popupkit::Markers& items, Object& host, PopupControls& pc);
/// Adds the victory popup's animation to its state: the stars pop in one after the other with
/// their sounds, then the completed missions are shown one at a time.
void animateVictory(Animator& popups, const VictoryScreen& v, PopupControls& pc);

/// The two shops and what runs them.
struct Shops {
    Object* candyRoot = nullptr;
    Object* coinRoot = nullptr;
    TransactionManager* tMS = nullptr;
    TransactionDisplay* tDS = nullptr;
};

/// Builds the ability shop and the coin shop under the popup host, and the shops' transactions
/// and display on their own object under `managers`.
Shops buildShops(popupkit::Markers& items, Object& host, Object& managers, PopupControls& pc);
/// The map's coin counter (it opens the coin shop) and its shop button.
void buildMapShopButtons(popupkit::Markers& items, Object& mapScreen, PopupControls& pc, TransactionDisplay& tDS);

}  // namespace qv
