#pragma once

#include "platform/core/Component.h"

namespace qv {

class Wiring;

class SpriteRenderer;
class Object;
class BoxCollider2D;

/// Fits the play field to the screen's shape once, on its first frame: taller screens get a
/// narrower field (backdrop, side bounds, background collider) and smaller balls.
class SpriteAutoSizer final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    SpriteRenderer* iconSprite = nullptr;
    static constexpr float spriteWide = 22.7f;
    static constexpr float spriteTall = 11.5f;
    Object* leftCollider = nullptr;
    static constexpr float xLeftCollWide = -1.53f;
    static constexpr float xLeftCollTall = 0.549f;
    Object* rightCollider = nullptr;
    static constexpr float xRightCollWide = 1.53f;
    static constexpr float xRightCollTall = -0.549f;
    BoxCollider2D* bgCollider = nullptr;
    static constexpr float yBgCollWide = 15.3f;
    static constexpr float yBgCollTall = 7.75f;
    /// The ball template: its scale is every new ball's base scale.
    Object* spawnTemplateScale = nullptr;
    static constexpr float wideScale = 0.925f;
    static constexpr float thinScale = 0.8f;

    void OnStart() override;
    /// Applies the fit for a screen of width x height pixels (OnStart uses the context's screen).
    void Fit(int width, int height);
};

}  // namespace qv
