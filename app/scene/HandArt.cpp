#include "app/scene/HandArt.h"

#include <string>

#include "platform/core/Object.h"
#include "platform/ui/SpriteRenderer.h"

namespace qv {

namespace {
void part(Object& parent, const std::string& name, Vec2 pos, Vec2 size, float angle, float radius, Color fill,
          Color outline) {
    Object& o = parent.addChild(name);
    o.localPosition = {pos.x, pos.y, 0};
    o.localEuler.z = angle;
    auto& s = o.add<SpriteRenderer>();
    s.shape = SpriteRenderer::Shape::RoundedBox;
    s.size = size;
    s.cornerRadius = radius;
    s.color = fill;
    s.outlineWidth = 6;
    s.outlineColor = outline;
    // Above the balls and panels of whatever root the hand hangs in.
    s.sortingOrder = 9;
}
}  // namespace

void buildHandArt(Object& parent) {
    const Color skin = Color::rgb(255, 246, 236);
    const Color line = Color::rgb(40, 46, 88);
    const Color shade = Color::rgb(232, 214, 200);
    // The whole hand leans a little, as a right hand pointing up-left would.
    Object& art = parent.addChild("HandArt");
    art.localEuler.z = 14;
    // The fingertip rests a little below the target's centre, clear of a ball's label.
    art.localPosition = {8, -34, 0};
    // Folded fingers and thumb first, then the palm over their roots, the index finger on top.
    part(art, "Thumb", {-46, -96}, {40, 84}, 38, 20, shade, line);
    for (int i = 0; i < 3; ++i)
        part(art, "Finger" + std::to_string(i),
             {36.f + 30.f * static_cast<float>(i), -80.f - 4.f * static_cast<float>(i)}, {36, 62}, 0, 18, shade, line);
    part(art, "Palm", {22, -132}, {118, 110}, 0, 40, skin, line);
    part(art, "Index", {0, -48}, {42, 112}, 0, 21, skin, line);
    part(art, "Nail", {0, -14}, {22, 22}, 0, 9, shade, shade);
    part(art, "Cuff", {26, -200}, {104, 34}, 0, 10, Color::rgb(86, 112, 220), line);
}

}  // namespace qv
