#pragma once

#include <set>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

class Wiring;

class AlphaGroup;
class GameManager_MainMenu;
class ParticleEmitter;

/// Dresses the level map: one background picture per map page (50), which slides up into view
/// as its page shows while its neighbours slide down out of it; and per world a sky gradient by
/// the local hour (day, twilight, night) with four ambience effects (birds, fog, fireflies, stars).
/// It has no per-frame hook: the main-menu driver calls CustomUpdate once a frame.
class LevelBgHandler final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    // --- scene wiring ---------------------------------------------------------------------------
    GameManager_MainMenu* gMMS = nullptr;
    /// One picture per global page (pageID + themeID × maxPagesPerTheme).
    std::vector<Object*> bgs;
    /// Local positions of a shown and of a hidden picture; the hidden one lies below.
    Vec2 revealPosition{};
    Vec2 hidePosition{};
    ParticleEmitter* ps_birds = nullptr;
    ParticleEmitter* ps_fog = nullptr;
    ParticleEmitter* ps_fireflies = nullptr;
    ParticleEmitter* ps_stars = nullptr;
    /// Start colours of the birds: [0] for world index 0, [1] for world index 3.
    std::vector<Color> birdColors;
    /// Eleven sky layers, siblings under one parent, indexed as the world/hour table says.
    std::vector<AlphaGroup*> cg_gradients;
    /// A veil over the pictures that dims them with the sky, and its alpha for each sky layer
    /// (both optional; the pictures are drawn for daylight).
    AlphaGroup* cg_shade = nullptr;
    std::vector<float> shadeAlphas;

    // --- tuning -----------------------------------------------------------------------------------
    float downSpeed = 2;
    float upSpeed = 2.5f;
    /// Alpha change per second of the sky cross-fade.
    float speedCgTransition = 4;

    // --- state ----------------------------------------------------------------------------------
    /// Page whose picture is shown.
    int currentIndex = 0;
    /// Every moving picture has arrived.
    bool inPosition = true;
    /// World whose ambience is set up; -1 before the first set-up.
    int worldIndex = -1;
    /// Sky layer of the current world and hour.
    int targetID = 0;
    /// The sky cross-fade runs.
    bool lerpCgs = false;
    /// The ambience is held still (the player asked for reduced motion): no birds, fog,
    /// fireflies or stars; what the world would show comes back when the wish is dropped.
    bool stilled = false;

    void OnStart() override;
    /// Shows page `index` (0..49); -1 means the page of the saved level.
    void ChangeIndex(int index);
    /// A frame: follows the player's reduced-motion setting, slides the pictures, fades the sky.
    void CustomUpdate();
    void HoldStill(bool still);

    /// The sky layer of a world at a local hour (0..23).
    static int GradientFor(int world, int hour);

private:
    bool exists(int i) const { return i >= 0 && i < static_cast<int>(bgs.size()) && bgs[static_cast<size_t>(i)]; }
    Object& bg(int i) const { return *bgs[static_cast<size_t>(i)]; }
    void SetAmbience();
    void play(ParticleEmitter* ps);
    void stop(ParticleEmitter* ps);
    /// The ambience effects the current world shows when motion is not reduced.
    std::set<ParticleEmitter*> wanted_;
    float shadeTarget() const;
};

}  // namespace qv
