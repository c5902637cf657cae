// quorvel-icon SIZE OUT.png: the game's desktop icon, SIZE x SIZE pixels, drawn by the game's own
// painter (the same picture as data/quorvel.svg: two letter balls on a rounded violet square).

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Canvas.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace {

using namespace qv;

// The SVG's 256-unit square mapped onto a 1080-unit square at the canvas centre (y up).
constexpr float kUnit = Canvas::Size.x / 256.f;
Vec2 at(float x, float y) { return {(x - 128) * kUnit, (128 - y) * kUnit}; }

Object& node(Object& parent, const std::string& name, Vec2 pos, Vec2 size) {
    Object& o = parent.addChild(name);
    o.localPosition = {pos.x, pos.y, 0};
    o.size = size;
    return o;
}

void ball(Object& icon, const std::string& name, Vec2 centre, float radius, Color c, const char* letter,
          float fontSize) {
    const float d = 2 * radius * kUnit;
    Object& b = node(icon, name, centre, {d, d});
    Image& disc = b.add<Image>(Image::Shape::Circle, c);
    disc.outlineWidth = 8 * kUnit;
    disc.outlineColor = Color{1, 1, 1, 1};
    Object& l = node(b, "Letter", {0, 0}, {d, d});
    Label& label = l.add<Label>(letter, fontSize * kUnit, Color{1, 1, 1, 1});
    label.bold = true;
}

}  // namespace

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "usage: quorvel-icon SIZE OUT.png (SIZE 16 to 1024)\n");
        return 2;
    }
    Scene scene("Icon");
    Object& canvas = scene.addRoot("Canvas");
    canvas.size = Canvas::Size;
    Object& icon = node(canvas, "Icon", {0, 0}, {Canvas::Size.x, Canvas::Size.x});
    Object& square = node(icon, "Square", {0, 0}, {240 * kUnit, 240 * kUnit});
    square.add<Image>(Image::Shape::RoundedRect, Color::rgb(138, 92, 230), 56 * kUnit);
    ball(icon, "BallQ", at(92, 150), 58, Color::rgb(255, 181, 58), "Q", 64);
    ball(icon, "BallV", at(170, 96), 46, Color::rgb(80, 160, 230), "v", 48);

    // The portrait canvas's width fills SIZE pixels; the square at its centre is cut out.
    int height = (size * 16 + 8) / 9;
    if ((height - size) % 2) ++height;
    OffscreenTarget target(size, height);
    target.renderer.clearColor = Color::rgb(138, 92, 230);
    target.renderer.transparentCanvas = true;
    target.render(scene);
    std::string error;
    if (!target.savePng(argv[2], 0, (height - size) / 2, size, size, &error)) {
        std::fprintf(stderr, "quorvel-icon: %s\n", error.empty() ? target.error().c_str() : error.c_str());
        return 1;
    }
    return 0;
}
