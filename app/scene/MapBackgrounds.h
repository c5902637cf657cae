#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace qv {

class Object;
class AlphaGroup;
class ParticleEmitter;

/// The level map's backdrop as the backgrounds handler needs it wired.
struct MapBackgrounds {
    /// One picture per map page (50), all inactive, in page order.
    std::vector<Object*> pictures;
    /// The eleven sky layers, siblings under one parent, in the handler's index order.
    std::vector<AlphaGroup*> gradients;
    /// The veil over the pictures and its alpha under each sky.
    AlphaGroup* shade = nullptr;
    std::vector<float> shadeAlphas;
    ParticleEmitter* birds = nullptr;
    ParticleEmitter* fog = nullptr;
    ParticleEmitter* fireflies = nullptr;
    ParticleEmitter* stars = nullptr;
    /// Bird colours for world index 0 and world index 3.
    std::vector<Color> birdColors;
    Vec2 revealPosition{0, 0};
    Vec2 hidePosition{0, -1400};
};

/// Builds the skies, the 50 page pictures (drawn from shapes, one look per world, varied by
/// page) and the four ambience emitters under the background canvas.
MapBackgrounds buildMapBackgrounds(Object& canvas, int pages, int pagesPerWorld);

}  // namespace qv
