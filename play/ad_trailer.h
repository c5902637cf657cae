#pragma once

#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

class Wiring;

class GameManager_MainMenu;
class BubbleManager;
class LanguageManager;
class Object;
class Camera;

/// A tool for filming the game: a hand picture follows the pointer and takes a pressing pose on
/// each click, the space key jumps straight into `targetLevel` with fabricated progress, and
/// LangChange forces the interface language. Present only in the trailer capture mode, which
/// runs on a data dir of its own.
class ad_trailer final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    ad_trailer();

    // --- fields, in the order the game documents them ----------------------------------------
    GameManager_MainMenu* gMMS = nullptr;
    BubbleManager* bMS = nullptr;
    /// The hand picture that follows the pointer.
    Object* adHand = nullptr;
    /// Euler angles (degrees) and scale of the hand at the moment of a click.
    Vec3 tapRotation{0, 0, -18};
    Vec3 tapScale{0.82f, 0.82f, 1};
    LanguageManager* lMS = nullptr;
    /// 0 English, 1 Greek.
    int forceLanguageIndex = 0;
    /// 0-based level to jump into.
    int targetLevel = 0;

    // --- engine wiring ------------------------------------------------------------------------
    /// The main camera: turns the pointer's position into a world position.
    Camera* cami = nullptr;

    void OnStart() override {}
    /// Pointer following, the click pose and its easing back, the jump key.
    void OnUpdate(float dt) override;

    /// Starts `level` (0-based) as for a player who has won every level before it with 2 stars.
    void InitializeGame(int level);

private:
    void LangChange();
    void Tap();

    std::array<std::string, 2> langString{"EN", "GR"};
};

}  // namespace qv
