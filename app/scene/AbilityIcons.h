#pragma once

#include <array>
#include <string>

#include "app/scene/SceneKit.h"

namespace qv::kit {

/// The faces of the three helps: A magnet-pink with three dots alike, B orange with a capital
/// and its star, C blue with two pieces meeting.
inline const std::array<Color, 3> kAbilityFaces{Color::rgb(232, 84, 120), Color::rgb(250, 168, 40),
                                                Color::rgb(72, 170, 230)};

/// A help's picture on a disc of diameter d; returns the disc (whose colour a purchase flashes).
inline Image& abilityIcon(Object& parent, const std::string& name, int index, Vec2 pos, float d) {
    Object& o = node(parent, name, pos, {d, d});
    Image& face = o.add<Image>(Image::Shape::Circle, kAbilityFaces[static_cast<size_t>(index)]);
    face.raycastTarget = false;
    const float k = d / 136.f;
    const Color white{1, 1, 1, 1};
    switch (index) {
        case 0:
            for (int i = 0; i < 3; ++i)
                panel(o, "Dot" + std::to_string(i), white,
                      {(-34.f + 34.f * static_cast<float>(i)) * k, (i == 1 ? 14.f : -8.f) * k}, {34 * k, 34 * k}, 0,
                      Image::Shape::Circle);
            break;
        case 1:
            text(o, "Icon", "Ab", 64 * k, white, {0, 0}, {130 * k, 90 * k});
            panel(o, "Star", Color::rgb(255, 196, 58), {38 * k, 38 * k}, {30 * k, 30 * k}, 0, Image::Shape::Circle);
            break;
        default:
            panel(o, "Left", white, {-26 * k, 0}, {44 * k, 44 * k}, 0, Image::Shape::Circle);
            panel(o, "Right", Color{1, 1, 1, 0.75f}, {22 * k, 0}, {52 * k, 52 * k}, 0, Image::Shape::Circle);
            break;
    }
    return face;
}

}  // namespace qv::kit
