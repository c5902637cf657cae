/*
 * Paints the level map's backgrounds from plain shapes: eleven skies, stars and birds, one picture
 * per page, a dimming veil, then fog and fireflies. They are added to the canvas in that order,
 * and later children cover earlier ones, so moving a block changes what hides what. Each picture
 * is painted once by its world's function, from the far hills to the foreground, using a generator
 * seeded by the page number, so a page looks the same on each run. An extra random draw in a
 * painter shifts all the values drawn after it on that page. The result holds pointers to objects
 * that live under the canvas.
 */
#include "app/scene/MapBackgrounds.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/core/Canvas.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEmitter.h"

namespace qv {

namespace {

// Ratio of a square's diagonal to its side. A square of side w / kSqrt2, turned by 45 degrees, is
// exactly w across, which is how the diamonds and snow caps get their width.
constexpr float kSqrt2 = 1.41421356f;

// --- shapes ---------------------------------------------------------------------------------------

Image& shape(Object& parent, const std::string& name, Image::Shape s, Color c, Vec2 pos, Vec2 size, float rot = 0,
             float radius = 0) {
    // Positions are relative to the parent's origin, with y pointing up, and the rotation is in
    // degrees. The raycast target is switched off so that scenery does not take clicks.
    Object& o = parent.addChild(name);
    o.localPosition = {pos.x, pos.y, 0};
    o.localEuler.z = rot;
    o.size = size;
    auto& img = o.add<Image>(s, c, radius);
    img.raycastTarget = false;
    return img;
}

Image& rect(Object& parent, const std::string& name, Color c, Vec2 pos, Vec2 size, float radius = 0, float rot = 0) {
    // Mind the order of the last two arguments: this function takes radius before rot, while shape
    // takes rot before radius. Any radius above 0 selects the rounded shape.
    return shape(parent, name, radius > 0 ? Image::Shape::RoundedRect : Image::Shape::Rect, c, pos, size, rot, radius);
}

Image& circle(Object& parent, const std::string& name, Color c, Vec2 center, float r) {
    // Takes a radius, while the image wants its full size, hence the doubling.
    return shape(parent, name, Image::Shape::Circle, c, center, {2 * r, 2 * r});
}

Image& gradientRect(Object& parent, const std::string& name, Color top, Color bottom, Vec2 pos, Vec2 size,
                    float radius = 0) {
    // The image's own colour is the top of the gradient and gradientColor the bottom; the other
    // gradients here follow the same convention.
    Image& img = rect(parent, name, top, pos, size, radius);
    img.gradient = true;
    img.gradientColor = bottom;
    return img;
}

/// An ellipse: a circle in a container squashed on y.
Object& ellipse(Object& parent, const std::string& name, Color c, Vec2 center, float rx, float ry) {
    // The disc is drawn with radius rx and the container's y scale brings it down to ry, so rx
    // must not be 0. An ellipse of 190 by 46 gets a scale of about 0.24.
    Object& o = parent.addChild(name);
    o.localPosition = {center.x, center.y, 0};
    o.localScale = {1, ry / rx, 1};
    circle(o, "Disc", c, {0, 0}, rx);
    return o;
}

/// A diamond standing on `base` (its widest line), `width` across and `height` from base to tip;
/// its lower half hangs below the base, for whatever is drawn next to cover.
Object& diamond(Object& parent, const std::string& name, Color top, Color bottom, Vec2 base, float width,
                float height) {
    // The turned square reaches width / 2 above the base, and the container stretches that to the
    // wanted height. A roof 150 wide and 70 high has a square of side 106 reaching 75, scaled by
    // 0.93. The stretch sits on the parent because it must act after the 45-degree turn; on the
    // square itself it would only give a tilted rectangle. Children added to the returned object
    // are stretched too.
    Object& o = parent.addChild(name);
    o.localPosition = {base.x, base.y, 0};
    o.localScale = {1, height / (width / 2), 1};
    const float side = width / kSqrt2;
    Image& img = rect(o, "Body", top, {0, 0}, {side, side}, side * 0.04f, 45);
    img.gradient = true;
    img.gradientColor = bottom;
    return o;
}

Color mix(Color a, Color b, float t) { return lerp(a, b, t); }
// Replaces the alpha and does not multiply it, so any transparency the colour had is lost.
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

/// A round hill: the top of a big circle whose centre lies below the picture.
void hill(Object& p, const std::string& name, float cx, float topY, float radius, Color top, Color bottom) {
    // The radius sets how flat the hill looks. At 500 units from its middle a hill of radius 1400
    // has dropped about 92 units, one of radius 520 about 377.
    Image& img = circle(p, name, top, {cx, topY - radius}, radius);
    img.gradient = true;
    img.gradientColor = bottom;
}

// --- scenery ----------------------------------------------------------------------------------------

void mountain(Object& p, const std::string& name, float x, float baseY, float w, float h, Color light, Color dark,
              bool snow) {
    Object& m = diamond(p, name, light, dark, {x, baseY}, w, h);
    if (!snow) return;
    // The cap shares the mountain's tip (drawn in the mountain's squashed space); two teeth in the
    // rock's colour bite into its lower half, so the snow line zigzags.
    const float capW = w * 0.3f;
    // In the diamond's unstretched space the tip is at w / 2, so a cap whose half diagonal is capW
    // / 2 must be centred that far below it. For w = 560, capW is 168 and capY is 280 - 84 = 196,
    // which puts the cap's tip at 280 as well.
    const float capY = w / 2 - capW / 2;
    const float side = capW / kSqrt2;
    Image& cap = rect(m, "Snow", Color::rgb(255, 255, 255), {0, capY}, {side, side}, side * 0.06f, 45);
    cap.gradient = true;
    cap.gradientColor = Color::rgb(208, 222, 240);
    const Color rock = mix(light, dark, 0.12f);
    // For each tooth x and y are offsets from the cap's centre and z is its width across, all as
    // fractions of capW. With capW = 168 the first tooth is 42 left, 34 down and 94 across.
    const std::array<Vec3, 3> teeth{{{-0.25f, -0.2f, 0.56f}, {0.25f, -0.2f, 0.56f}, {0, -0.45f, 0.5f}}};
    for (size_t k = 0; k < teeth.size(); ++k) {
        const float ts = capW * teeth[k].z / kSqrt2;
        rect(m, "Tooth" + std::to_string(k), rock, {capW * teeth[k].x, capY + capW * teeth[k].y}, {ts, ts}, ts * 0.08f,
             45);
    }
}

// The tree is laid out with the ground at y 0 and its top at 206, then scaled as a whole, so
// groundY is where the trunk meets the ground at any size.
void roundTree(Object& p, const std::string& name, float x, float groundY, float s, Color leaf, Color leafLight) {
    Object& t = p.addChild(name);
    t.localPosition = {x, groundY, 0};
    t.localScale = {s, s, 1};
    rect(t, "Trunk", Color::rgb(122, 84, 58), {0, 45}, {26, 90}, 8);
    circle(t, "LeafBack", mix(leaf, Color::rgb(0, 0, 0), 0.18f), {-32, 110}, 44);
    circle(t, "LeafRight", leaf, {30, 112}, 46);
    Image& crown = circle(t, "LeafTop", leaf, {0, 150}, 56);
    crown.gradient = true;
    crown.gradientColor = mix(leaf, Color::rgb(0, 0, 0), 0.12f);
    circle(t, "Shine", withAlpha(leafLight, 0.55f), {-16, 172}, 18);
}

void pine(Object& p, const std::string& name, float x, float groundY, float s, Color c) {
    Object& t = p.addChild(name);
    t.localPosition = {x, groundY, 0};
    t.localScale = {s, s, 1};
    rect(t, "Trunk", Color::rgb(96, 70, 52), {0, 20}, {20, 44}, 5);
    // The tiers are 42 high but only 34 apart, so each overlaps the one below by 8 and no sky
    // shows between them. Each is a further 6 percent lighter, up to 18 percent at the top.
    const std::array<float, 4> widths{120, 98, 74, 46};
    for (size_t i = 0; i < widths.size(); ++i) {
        const Color tier = mix(c, Color::rgb(255, 255, 255), 0.06f * static_cast<float>(i));
        rect(t, "Tier" + std::to_string(i), tier, {0, 56 + 34 * static_cast<float>(i)}, {widths[i], 42}, 21);
    }
}

void house(Object& p, const std::string& name, float x, float groundY, float s, Color wall, Color roof, Color window) {
    Object& h = p.addChild(name);
    h.localPosition = {x, groundY, 0};
    h.localScale = {s, s, 1};
    // The roof has to come before the wall. Its lower half hangs down to y 30, and the wall, which
    // covers 0 to 100, hides it except for the narrow eaves: the roof is 150 wide, the wall 140.
    diamond(h, "Roof", roof, mix(roof, Color::rgb(0, 0, 0), 0.25f), {0, 100}, 150, 70);
    rect(h, "Chimney", mix(roof, Color::rgb(0, 0, 0), 0.3f), {40, 150}, {20, 44}, 3);
    rect(h, "Wall", wall, {0, 50}, {140, 100}, 6);
    rect(h, "Door", Color::rgb(120, 80, 60), {-30, 30}, {34, 60}, 8);
    rect(h, "Window", window, {30, 58}, {38, 34}, 5);
    rect(h, "WindowBar", withAlpha(wall, 0.9f), {30, 58}, {4, 34});
}

void windmill(Object& p, const std::string& name, float x, float groundY, float s, float bladeAngle) {
    Object& w = p.addChild(name);
    w.localPosition = {x, groundY, 0};
    w.localScale = {s, s, 1};
    gradientRect(w, "Tower", Color::rgb(250, 244, 230), Color::rgb(214, 200, 180), {0, 90}, {70, 180}, 14);
    rect(w, "Door", Color::rgb(130, 90, 64), {0, 22}, {26, 44}, 10);
    Object& hub = w.addChild("Blades");
    hub.localPosition = {0, 176, 0};
    hub.localEuler.z = bladeAngle;
    for (int i = 0; i < 4; ++i) {
        const float a = static_cast<float>(i) * 90.f;
        const float rad = a * 3.14159265f / 180.f;
        // A blade is 110 long and centred 62 from the axle, so it runs from 7 to 117. The hub disc
        // of radius 12 is added last to cover the inner ends.
        rect(hub, "Blade" + std::to_string(i), Color::rgb(236, 226, 206), {std::cos(rad) * 62, std::sin(rad) * 62},
             {110, 26}, 6, a);
    }
    circle(hub, "Hub", Color::rgb(150, 100, 70), {0, 0}, 12);
}

void flowers(Object& p, Random& rng, int count, float y0, float y1, const std::vector<Color>& colors) {
    Object& f = p.addChild("Flowers");
    for (int i = 0; i < count; ++i) {
        // A braced list is evaluated from left to right, so x is drawn before y and the flowers
        // land in the same places with any compiler. Ordinary call arguments give no such
        // guarantee.
        const Vec2 at{rng.range(-520.f, 520.f), rng.range(y0, y1)};
        Object& fl = f.addChild("Flower" + std::to_string(i));
        fl.localPosition = {at.x, at.y, 0};
        // The index stays in bounds only while the integer range leaves out its upper end, and the
        // colour list must not be empty. With four colours the index is 0 to 3.
        const Color c = colors[static_cast<size_t>(rng.range(0, static_cast<int>(colors.size())))];
        for (int k = 0; k < 4; ++k) {
            // The petals are a quarter turn apart in radians, and the extra 0.4 turns the whole
            // flower by about 23 degrees.
            const float a = static_cast<float>(k) * 1.5708f + 0.4f;
            circle(fl, "Petal" + std::to_string(k), c, {std::cos(a) * 8, std::sin(a) * 8}, 8);
        }
        circle(fl, "Heart", Color::rgb(255, 226, 96), {0, 0}, 5);
    }
}

// The sign of lean gives the side: positive bends the trunk to the right, negative to the left.
// The ground is at y 0 before scaling, as in the other props.
void palm(Object& p, const std::string& name, float x, float groundY, float s, float lean) {
    Object& t = p.addChild(name);
    t.localPosition = {x, groundY, 0};
    t.localScale = {s, s, 1};
    Vec2 at{0, 0};
    for (int i = 0; i < 7; ++i) {
        const float fi = static_cast<float>(i);
        // The sideways offset grows with the square of the segment number, which bends the trunk
        // instead of just tilting it. With lean 3 the last segment, fi = 6, is at x 173 and y 288.
        // Segments are 52 long and 44 apart so that they overlap, and the loop leaves the top one
        // in at for the crown.
        at = {lean * fi * fi * 1.6f, 24 + 44 * fi};
        const Color bark = (i % 2) ? Color::rgb(176, 128, 80) : Color::rgb(156, 110, 68);
        rect(t, "Trunk" + std::to_string(i), bark, at, {34 - fi * 1.5f, 52}, 12, -lean * fi * 0.9f);
    }
    const Vec2 crown{at.x, at.y + 24};
    // Fronds fan out of the crown, the outer ones drooping below it.
    const std::array<float, 7> angles{-28, 12, 52, 92, 132, 172, 208};
    // Each frond is 160 long and centred 74 from the crown, so its inner end passes the centre by
    // 6 and the fronds join without a hole. Those at -28 and 208 degrees mirror each other.
    for (size_t i = 0; i < angles.size(); ++i) {
        const float rad = angles[i] * 3.14159265f / 180.f;
        const Color leaf = (i % 2) ? Color::rgb(58, 160, 84) : Color::rgb(84, 186, 96);
        rect(t, "Frond" + std::to_string(i), leaf, {crown.x + std::cos(rad) * 74, crown.y + std::sin(rad) * 74},
             {160, 36}, 18, angles[i]);
    }
    circle(t, "Coconut0", Color::rgb(120, 78, 44), {crown.x - 12, crown.y - 14}, 12);
    circle(t, "Coconut1", Color::rgb(108, 70, 40), {crown.x + 12, crown.y - 16}, 12);
}

void lighthouse(Object& p, const std::string& name, float x, float groundY, float s) {
    Object& l = p.addChild(name);
    l.localPosition = {x, groundY, 0};
    l.localScale = {s, s, 1};
    // Bands are 62 high at steps of 60, an overlap of 2 that leaves no seam. Each is 8 narrower
    // than the one below, from 96 down to 64, and the colours alternate starting and ending with
    // red.
    for (int i = 0; i < 5; ++i) {
        const float fi = static_cast<float>(i);
        rect(l, "Band" + std::to_string(i), (i % 2) ? Color::rgb(250, 248, 240) : Color::rgb(224, 72, 64),
             {0, 32 + 60 * fi}, {96 - 8 * fi, 62}, 6);
    }
    rect(l, "Gallery", Color::rgb(60, 64, 80), {0, 322}, {86, 14}, 4);
    // The roof first: the lamp room hides its lower half.
    diamond(l, "Cap", Color::rgb(224, 72, 64), Color::rgb(170, 48, 44), {0, 372}, 50, 34);
    circle(l, "Glow", Color{1, 0.95f, 0.6f, 0.35f}, {0, 352}, 46);
    rect(l, "Lamp", Color::rgb(255, 236, 140), {0, 352}, {48, 42}, 8);
}

void boat(Object& p, const std::string& name, float x, float y, float s, Color sail) {
    Object& b = p.addChild(name);
    b.localPosition = {x, y, 0};
    b.localScale = {s, s, 1};
    rect(b, "Mast", Color::rgb(110, 80, 60), {0, 70}, {6, 130}, 2);
    // This diamond is shown nearly whole, from y 18 to 142. Only its lowest point disappears
    // behind the hull, whose top is at 25, so the hull has to be added after it.
    diamond(b, "Sail", sail, mix(sail, Color::rgb(0, 0, 0), 0.15f), {24, 80}, 56, 62);
    rect(b, "Hull", Color::rgb(150, 86, 60), {0, 10}, {130, 30}, 14);
    rect(b, "Stripe", Color::rgb(250, 240, 220), {0, 16}, {120, 6}, 3);
}

void mushroom(Object& p, const std::string& name, float x, float groundY, float s, Color cap) {
    Object& m = p.addChild(name);
    m.localPosition = {x, groundY, 0};
    m.localScale = {s, s, 1};
    rect(m, "Stem", Color::rgb(246, 236, 214), {0, 24}, {26, 48}, 10);
    // The cap spans y 24 to 80 and is added after the stem, whose top at 48 it hides.
    ellipse(m, "Cap", cap, {0, 52}, 44, 28);
    circle(m, "Dot0", Color{1, 1, 1, 0.9f}, {-16, 60}, 7);
    circle(m, "Dot1", Color{1, 1, 1, 0.9f}, {14, 66}, 5);
    circle(m, "Dot2", Color{1, 1, 1, 0.9f}, {24, 50}, 4);
}

// These diamonds keep their lower halves in view, so the shape extends below groundY: the main one
// runs from y -70 to 130 before scaling. It is added last to stand in front of the two side
// shards.
void crystal(Object& p, const std::string& name, float x, float groundY, float s, Color c) {
    Object& k = p.addChild(name);
    k.localPosition = {x, groundY, 0};
    k.localScale = {s, s, 1};
    circle(k, "Glow", withAlpha(c, 0.22f), {0, 40}, 70);
    diamond(k, "Left", mix(c, Color::rgb(255, 255, 255), 0.3f), c, {-26, 20}, 36, 64);
    diamond(k, "Right", c, mix(c, Color::rgb(0, 0, 0), 0.2f), {24, 16}, 32, 52);
    diamond(k, "Main", mix(c, Color::rgb(255, 255, 255), 0.5f), c, {0, 30}, 48, 100);
}

// --- the five worlds ----------------------------------------------------------------------------------

struct Page {
    // A Page is passed by reference so that all helpers advance the one generator; drawing from a
    // copy would repeat the same values.
    Object& root;
    int page;  // 0..9 within the world
    Random rng;
    // The order of a call's arguments is the compiler's choice, so a call takes at most one
    // jitter among its arguments: the others are drawn into locals first, in a fixed order.
    float jitter(float range) { return rng.range(-range, range); }
    // Runs from 0 on the first page to 1 on the tenth and is used to drift colours through a
    // world. With more than ten pages per world it would pass 1.
    float t() const { return static_cast<float>(page) / 9.f; }
};

// Layers go from the far hills to the flowers. The page number selects the landmarks: the windmill
// appears on pages 0, 3, 6 and 9, the house on 1, 4 and 7.
void meadows(Page& pg) {
    Object& r = pg.root;
    const Color far = mix(Color::rgb(170, 222, 160), Color::rgb(196, 226, 150), pg.t());
    const Color farShade = mix(far, Color::rgb(120, 190, 120), 0.5f);
    const float farLX = -380 + pg.jitter(60);
    hill(r, "FarHillL", farLX, -120 + pg.jitter(40), 520, far, farShade);
    const float farRX = 420 + pg.jitter(60);
    hill(r, "FarHillR", farRX, -170 + pg.jitter(40), 560, far, farShade);
    const Color mid = Color::rgb(112, 196, 104);
    hill(r, "MidHill", 80 + pg.jitter(120), -330, 760, mid, Color::rgb(86, 166, 84));
    // Four blades look the same after every 90 degrees, so the angles 0, 60, 120 and 180 of the
    // windmill pages show as 0, 60, 30 and 0.
    if (pg.page % 3 == 0) windmill(r, "Windmill", -330 + pg.jitter(50), -300, 0.9f, 20.f * static_cast<float>(pg.page));
    if (pg.page % 3 == 1)
        house(r, "House", 300 + pg.jitter(60), -320, 0.95f, Color::rgb(250, 236, 210), Color::rgb(214, 96, 76),
              Color::rgb(140, 200, 240));
    const int trees = 3 + pg.page % 3;
    for (int i = 0; i < trees; ++i) {
        // The width is split into equal cells with a tree in the middle of each, then shifted by
        // up to 50. Three trees start from x -313, 0 and 313.
        const float x = -470 + 940.f * (static_cast<float>(i) + 0.5f) / static_cast<float>(trees) + pg.jitter(50);
        const float y = -430 + pg.jitter(30);
        roundTree(r, "Tree" + std::to_string(i), x, y, 0.8f + pg.jitter(0.15f),
                  mix(Color::rgb(70, 160, 80), Color::rgb(90, 176, 70), pg.t()), Color::rgb(190, 240, 150));
    }
    if (pg.page % 3 == 2) ellipse(r, "Pond", Color::rgb(110, 186, 236), {-220 + pg.jitter(80), -600}, 190, 46);
    hill(r, "FrontHill", -200, -560, 980, Color::rgb(96, 182, 88), Color::rgb(60, 140, 66));
    hill(r, "FrontHillR", 520, -610, 520, Color::rgb(88, 172, 82), Color::rgb(58, 134, 62));
    // The count grows from 26 on the first page to 44 on the tenth. The generator goes in by
    // reference, so the flowers continue the page's sequence.
    flowers(
        r, pg.rng, 26 + pg.page * 2, -900, -620,
        {Color::rgb(255, 120, 120), Color::rgb(255, 255, 255), Color::rgb(255, 186, 80), Color::rgb(190, 140, 255)});
}

// Two rows of peaks, the far one plain and the near one with snow, stand with the lower halves of
// their diamonds hanging below the base. The slopes are added afterwards to cover what hangs down
// there.
void mountains(Page& pg) {
    Object& r = pg.root;
    const Color farA = Color::rgb(196, 206, 232), farB = Color::rgb(160, 172, 206);
    for (int i = 0; i < 4; ++i) {
        const float x = -560 + 380.f * static_cast<float>(i) + pg.jitter(80);
        const float width = 520 + pg.jitter(80);
        mountain(r, "FarPeak" + std::to_string(i), x, -260, width, 420 + pg.jitter(120), farA, farB, false);
    }
    const Color nearA = mix(Color::rgb(120, 140, 176), Color::rgb(132, 128, 170), pg.t());
    const Color nearB = mix(nearA, Color::rgb(40, 50, 80), 0.45f);
    for (int i = 0; i < 3; ++i) {
        const float x = -420 + 420.f * static_cast<float>(i) + pg.jitter(90);
        const float width = 560 + pg.jitter(100);
        mountain(r, "Peak" + std::to_string(i), x, -380, width, 520 + pg.jitter(140), nearA, nearB, true);
    }
    hill(r, "Slope", -300, -430, 900, Color::rgb(96, 150, 120), Color::rgb(66, 116, 96));
    hill(r, "SlopeR", 420, -470, 700, Color::rgb(86, 140, 112), Color::rgb(58, 108, 90));
    if (pg.page % 2 == 1) ellipse(r, "Lake", Color::rgb(130, 180, 220), {160 + pg.jitter(80), -640}, 260, 54);
    if (pg.page % 4 == 2)
        house(r, "Cabin", -300 + pg.jitter(60), -560, 0.85f, Color::rgb(176, 120, 84), Color::rgb(96, 70, 60),
              Color::rgb(255, 214, 120));
    const int pines = 5 + pg.page % 4;
    for (int i = 0; i < pines; ++i) {
        // Here the first and last tree stand at the ends, -500 and 500 before the jitter, so the
        // divisor is one less than the count. There are 5 to 8 pines, which keeps it at 4 or more;
        // five pines are 250 apart.
        const float x = -500 + 1000.f * static_cast<float>(i) / static_cast<float>(pines - 1) + pg.jitter(40);
        const float y = -700 + pg.jitter(60);
        pine(r, "Pine" + std::to_string(i), x, y, 0.9f + pg.jitter(0.25f), Color::rgb(46, 110, 86));
    }
    hill(r, "Ground", 0, -800, 1400, Color::rgb(70, 122, 98), Color::rgb(48, 94, 78));
}

void woods(Page& pg) {
    Object& r = pg.root;
    // A wall of distant canopies, then taller trees and the forest floor.
    const Color far = mix(Color::rgb(70, 130, 100), Color::rgb(80, 120, 110), pg.t());
    for (int i = 0; i < 9; ++i) {
        const float x = -600 + 150.f * static_cast<float>(i) + pg.jitter(30);
        const float y = -200 + pg.jitter(50);
        circle(r, "FarCanopy" + std::to_string(i), far, {x, y}, 120 + pg.jitter(30));
    }
    rect(r, "FarFloor", far, {0, -420}, {1096, 300});
    const int trunks = 4 + pg.page % 3;
    for (int i = 0; i < trunks; ++i) {
        // Also spaced from end to end: the count is 4 to 6, so the divisor is at least 3. Four
        // trunks start from x -480, -160, 160 and 480.
        const float x = -480 + 960.f * static_cast<float>(i) / static_cast<float>(trunks - 1) + pg.jitter(40);
        rect(r, "Trunk" + std::to_string(i), Color::rgb(92, 66, 50), {x, -330}, {46 + pg.jitter(8), 600}, 10);
        const float crownY = -40 + pg.jitter(60);
        Image& crown =
            circle(r, "Crown" + std::to_string(i), Color::rgb(46, 116, 74), {x, crownY}, 130 + pg.jitter(25));
        crown.gradient = true;
        crown.gradientColor = Color::rgb(30, 88, 58);
    }
    hill(r, "Floor", 0, -560, 1300, Color::rgb(74, 138, 82), Color::rgb(46, 100, 60));
    const std::array<Color, 3> caps{Color::rgb(222, 64, 56), Color::rgb(236, 140, 60), Color::rgb(200, 90, 170)};
    const int shrooms = 3 + pg.page % 4;
    for (int i = 0; i < shrooms; ++i) {
        const float x = -460 + 920.f * static_cast<float>(i) / static_cast<float>(shrooms) + pg.jitter(60);
        const float y = -760 + pg.jitter(80);
        // Adding the page to the index shifts the cap colours from page to page: page 0 begins
        // with red, page 1 with orange, page 2 with pink, and page 3 with red again.
        mushroom(r, "Mushroom" + std::to_string(i), x, y, 0.8f + pg.jitter(0.3f),
                 caps[static_cast<size_t>(i + pg.page) % caps.size()]);
    }
    for (int i = 0; i < 6; ++i) {
        const float x = -500 + 200.f * static_cast<float>(i) + pg.jitter(40);
        ellipse(r, "Bush" + std::to_string(i), Color::rgb(58, 124, 70), {x, -900 + pg.jitter(20)}, 120, 70);
    }
}

void coast(Page& pg) {
    Object& r = pg.root;
    gradientRect(r, "Sea", Color::rgb(64, 170, 220), Color::rgb(36, 120, 190), {0, -480}, {1096, 500});
    for (int i = 0; i < 7; ++i) {
        const float y = -300 - 50.f * static_cast<float>(i);
        const float x = -300 + pg.jitter(300);
        rect(r, "Wave" + std::to_string(i), Color{1, 1, 1, 0.35f}, {x, y}, {160 + pg.jitter(60), 8}, 4);
    }
    const int boats = 1 + pg.page % 3;
    for (int i = 0; i < boats; ++i) {
        // Each further boat sits 60 lower and is drawn larger, at scales 0.7, 0.85 and 1, so it
        // seems nearer. Being added later, it also covers the one behind.
        boat(r, "Boat" + std::to_string(i), -360 + 360.f * static_cast<float>(i) + pg.jitter(80),
             -330 - 60.f * static_cast<float>(i), 0.7f + 0.15f * static_cast<float>(i),
             i % 2 ? Color::rgb(250, 120, 90) : Color::rgb(255, 250, 240));
    }
    if (pg.page % 2 == 0) {
        // Cliff and lighthouse come together on even pages. At x 400 the cliff's surface is at
        // about y -402, so a tower based at -420 stands into the rock; it must be added after the
        // cliff to be seen.
        hill(r, "Cliff", 520, -380, 340, Color::rgb(200, 160, 110), Color::rgb(160, 120, 84));
        lighthouse(r, "Lighthouse", 400 + pg.jitter(30), -420, 0.9f);
    }
    hill(r, "Beach", -100, -640, 1100, Color::rgb(252, 226, 160), Color::rgb(236, 196, 120));
    const float palm0 = -380 + pg.jitter(40);
    // The lean stays between 2 and 4, so this palm bends to the right. The second one, on the
    // other side, gets -3.5 to -1.5 and bends back towards it.
    palm(r, "Palm0", palm0, -760, 1.0f, 3.f + pg.jitter(1.f));
    if (pg.page % 3 != 1) {
        const float palm1 = 300 + pg.jitter(60);
        palm(r, "Palm1", palm1, -820, 0.85f, -2.5f + pg.jitter(1.f));
    }
    for (int i = 0; i < 5; ++i) {
        const float x = -460 + 230.f * static_cast<float>(i) + pg.jitter(50);
        circle(r, "Shell" + std::to_string(i), Color::rgb(250, 200, 190), {x, -900 + pg.jitter(30)}, 9);
    }
}

void starryNight(Page& pg) {
    Object& r = pg.root;
    hill(r, "FarHill", -300 + pg.jitter(80), -220, 700, Color::rgb(74, 62, 130), Color::rgb(50, 40, 100));
    hill(r, "FarHillR", 440 + pg.jitter(80), -260, 600, Color::rgb(64, 54, 120), Color::rgb(44, 36, 92));
    if (pg.page % 2 == 0) {
        Object& obs = r.addChild("Observatory");
        obs.localPosition = {300 + pg.jitter(60), -330, 0};
        // The dome is a full disc centred at y 70. The base, added after it, has its top edge at
        // 70 and hides exactly the lower half.
        circle(obs, "Dome", Color::rgb(200, 204, 230), {0, 70}, 70);
        rect(obs, "Slit", Color::rgb(40, 40, 70), {0, 100}, {22, 80}, 6);
        rect(obs, "Base", Color::rgb(150, 150, 190), {0, 30}, {160, 80}, 8);
        rect(obs, "Telescope", Color::rgb(90, 90, 120), {30, 160}, {90, 20}, 8, 35);
    }
    hill(r, "Ground", 0, -500, 1200, Color::rgb(52, 42, 104), Color::rgb(30, 24, 70));
    const int houses = 1 + pg.page % 3;
    for (int i = 0; i < houses; ++i) {
        house(r, "Cottage" + std::to_string(i), -400 + 220.f * static_cast<float>(i) + pg.jitter(40),
              -560 - 30.f * static_cast<float>(i), 0.8f, Color::rgb(92, 80, 140), Color::rgb(60, 50, 100),
              Color::rgb(255, 214, 110));
    }
    ellipse(r, "Lake", Color::rgb(40, 50, 110), {160 + pg.jitter(60), -720}, 300, 60);
    rect(r, "MoonPath", Color{1, 0.96f, 0.8f, 0.4f}, {160 + pg.jitter(20), -720}, {120, 8}, 4);
    const std::array<Color, 3> glows{Color::rgb(110, 220, 255), Color::rgb(255, 120, 220), Color::rgb(160, 255, 190)};
    const int crystals = 3 + pg.page % 3;
    for (int i = 0; i < crystals; ++i) {
        // Three to five crystals are spread from end to end, so the divisor is 2 to 4 and never 0.
        // They are the last things added and stand in front of the lake and the cottages.
        const float x = -470 + 940.f * static_cast<float>(i) / static_cast<float>(crystals - 1) + pg.jitter(30);
        const float y = -860 + pg.jitter(40);
        crystal(r, "Crystal" + std::to_string(i), x, y, 0.7f + pg.jitter(0.2f),
                glows[static_cast<size_t>(i + pg.page) % glows.size()]);
    }
}

// --- skies ----------------------------------------------------------------------------------------------

struct Sky {
    Color top, bottom;
    // Selects the drawing and not just the name: a night body has craters and fainter halos, a day
    // body has a gradient and stronger halos.
    bool night;
    Color body;  // sun or moon
    Vec2 at;
    float radius;
};

void sky(Object& parent, int index, const Sky& s, std::vector<AlphaGroup*>& out) {
    Object& layer = parent.addChild("Sky" + std::to_string(index));
    // A little past the canvas on every side, so no edge pixel is left half covered.
    layer.size = {1096, 1936};
    // The group is appended once per call, so the position in out matches index only when skies
    // are built in ascending order into an empty list.
    out.push_back(&layer.add<AlphaGroup>());
    Image& grad = layer.add<Image>(Image::Shape::Rect, s.top);
    grad.gradient = true;
    grad.gradientColor = s.bottom;
    grad.raycastTarget = false;
    // Two translucent discs, the wider one first, give a glow that gets stronger towards the body.
    // For a radius of 70 they reach 147 and 98.
    circle(layer, "Halo", withAlpha(s.body, s.night ? 0.12f : 0.22f), s.at, s.radius * 2.1f);
    circle(layer, "HaloInner", withAlpha(s.body, s.night ? 0.2f : 0.35f), s.at, s.radius * 1.4f);
    Image& body = circle(layer, s.night ? "Moon" : "Sun", s.body, s.at, s.radius);
    if (s.night) {
        // Offsets and sizes are fractions of the radius, so craters scale with the moon. Both
        // reach about 0.58 of the radius from its centre and cannot stick out over the edge.
        circle(layer, "Crater0", withAlpha(mix(s.body, Color::rgb(0, 0, 0), 0.2f), 0.5f),
               {s.at.x - s.radius * 0.3f, s.at.y + s.radius * 0.2f}, s.radius * 0.22f);
        circle(layer, "Crater1", withAlpha(mix(s.body, Color::rgb(0, 0, 0), 0.2f), 0.5f),
               {s.at.x + s.radius * 0.35f, s.at.y - s.radius * 0.25f}, s.radius * 0.15f);
    } else {
        body.gradient = true;
        body.gradientColor = mix(s.body, Color::rgb(255, 150, 60), 0.35f);
    }
}

}  // namespace

// Page i belongs to world i / pagesPerWorld, so pagesPerWorld must not be 0. With no pages the
// skies, veil and emitters are still built and the picture list stays empty.
MapBackgrounds buildMapBackgrounds(Object& canvas, int pages, int pagesPerWorld) {
    MapBackgrounds out;

    // Eleven skies: world 0 day, night, twilight; then day and night of worlds 1 to 4.
    Object& skies = canvas.addChild("Skies");
    skies.size = Canvas::Size;
    const Color moon = Color::rgb(246, 242, 220);
    // The order is a contract with shadeAlphas and with whoever picks a sky. For worlds 1 to 4 the
    // day sky is at 2 * world + 1 and the night sky right after it, so world 3 has 7 and 8.
    const std::array<Sky, 11> table{{
        {Color::rgb(104, 186, 255), Color::rgb(255, 240, 204), false, Color::rgb(255, 226, 110), {-330, 860}, 70},
        {Color::rgb(18, 26, 72), Color::rgb(72, 62, 128), true, moon, {-330, 860}, 54},
        {Color::rgb(74, 62, 146), Color::rgb(255, 158, 110), false, Color::rgb(255, 196, 120), {-240, 40}, 110},
        {Color::rgb(150, 188, 226), Color::rgb(236, 240, 246), false, Color::rgb(255, 244, 210), {-300, 870}, 60},
        {Color::rgb(16, 22, 48), Color::rgb(62, 72, 112), true, moon, {-320, 860}, 50},
        {Color::rgb(118, 200, 190), Color::rgb(232, 246, 204), false, Color::rgb(255, 240, 170), {-330, 860}, 64},
        {Color::rgb(8, 30, 30), Color::rgb(34, 74, 62), true, Color::rgb(226, 246, 222), {-320, 866}, 48},
        {Color::rgb(76, 196, 240), Color::rgb(255, 222, 172), false, Color::rgb(255, 232, 120), {-330, 860}, 74},
        {Color::rgb(10, 30, 72), Color::rgb(30, 92, 124), true, moon, {-320, 860}, 52},
        {Color::rgb(90, 80, 170), Color::rgb(250, 170, 190), true, Color::rgb(255, 236, 236), {-300, 850}, 66},
        {Color::rgb(8, 8, 30), Color::rgb(52, 30, 92), true, moon, {-320, 860}, 58},
    }};
    for (size_t i = 0; i < table.size(); ++i) sky(skies, static_cast<int>(i), table[i], out.gradients);

    // The return type is spelled out because a plain auto would return a copy of the emitter
    // instead of the one on the canvas. The moment of the call also fixes the depth: stars and
    // birds are made before the pictures and pass behind them, fog and fireflies come after.
    auto emitter = [&](const std::string& name, Vec2 at) -> ParticleEmitter& {
        Object& o = canvas.addChild(name);
        o.localPosition = {at.x, at.y, 0};
        return o.add<ParticleEmitter>();
    };

    ParticleEmitter& stars = emitter("Stars", {0, 420});
    stars.look = ParticleEmitter::Look::Star;
    stars.burstCount = 0;
    stars.rate = 7;
    stars.looping = true;
    // At a rate of 7 and a lifetime of at most 5 no more than about 35 stars live at once, so the
    // limit of 60 leaves room.
    stars.maxParticles = 60;
    stars.lifetimeMin = 2.5f;
    stars.lifetimeMax = 5;
    stars.speedMin = 0;
    stars.speedMax = 2;
    stars.sizeMin = 12;
    stars.sizeMax = 26;
    stars.endSizeFactor = 0.6f;
    stars.emitBox = {Canvas::Size.x, 1000};
    stars.startColor = Color::rgb(255, 252, 220);
    stars.fadeIn = 0.35f;
    stars.fadeOut = 0.4f;
    stars.seed(101);
    out.stars = &stars;

    // Birds start at x -620, beyond the left edge of the sky at -548. An average one flies 100 *
    // 16 = 1600 units and ends far past the right side; the slowest and shortest flight, 80 * 14 =
    // 1120, ends at about x 500.
    ParticleEmitter& birds = emitter("Birds", {-620, 460});
    birds.look = ParticleEmitter::Look::Bird;
    birds.burstCount = 0;
    birds.rate = 0.45f;
    birds.looping = true;
    birds.maxParticles = 12;
    birds.lifetimeMin = 14;
    birds.lifetimeMax = 18;
    birds.speedMin = 80;
    birds.speedMax = 120;
    birds.directionDegrees = 2;
    birds.spreadDegrees = 10;
    birds.sizeMin = 30;
    birds.sizeMax = 48;
    birds.endSizeFactor = 1;
    // The box has no width, so every bird starts at the same hidden x and only its height varies.
    // That is also why no fade-in is needed.
    birds.emitBox = {0, 420};
    birds.wobble = 24;
    birds.fadeIn = 0;
    birds.fadeOut = 0.05f;
    birds.seed(202);
    out.birds = &birds;
    out.birdColors = {Color::rgb(54, 56, 84), Color::rgb(250, 250, 255)};

    Object& pictures = canvas.addChild("Pictures");
    pictures.size = Canvas::Size;
    for (int i = 0; i < pages; ++i) {
        Object& root = pictures.addChild("Page" + std::to_string(i));
        root.size = Canvas::Size;
        // Pictures wait at the hide position and, once painted, inactive. Showing one therefore
        // takes both activating it and moving it.
        root.localPosition = {out.hidePosition.x, out.hidePosition.y, 0};
        // The painter gets the page within its world, while the seed uses the overall number, so
        // equal pages of two worlds still differ. With ten pages per world, i = 23 is page 3 of
        // world 2 and has the seed 182150.
        Page pg{root, i % pagesPerWorld, Random(static_cast<uint64_t>(7919 * i + 13))};
        // Worlds repeat after the fifth, so a sixth would be painted as meadows again. The default
        // case is world 4.
        switch ((i / pagesPerWorld) % 5) {
            case 0:
                meadows(pg);
                break;
            case 1:
                mountains(pg);
                break;
            case 2:
                woods(pg);
                break;
            case 3:
                coast(pg);
                break;
            default:
                starryNight(pg);
                break;
        }
        root.setActive(false);
        // Pushed once per pass, so a picture's index is its overall page number.
        out.pictures.push_back(&root);
    }

    // Pictures are painted for daylight; the veil dims them under twilight and night skies.
    // It covers the ground fully and fades out towards the sky, which has its own night colours.
    Object& veil = canvas.addChild("NightShade");
    veil.size = Canvas::Size;
    out.shade = &veil.add<AlphaGroup>();
    // Starts fully clear, so nothing is dimmed until a sky's alpha from shadeAlphas is applied to
    // the group.
    out.shade->alpha = 0;
    const Color ink = Color::rgb(16, 18, 58);
    rect(veil, "Ground", ink, {0, -610}, {1096, 720});                         // up to y -250
    // The fade ends in the same opaque ink with which the ground part begins, so no line shows
    // where they meet, and it is clear from y 270 upwards. Its upper colour is the ink at alpha 0,
    // so only the opacity changes on the way and not the hue.
    gradientRect(veil, "Fade", withAlpha(ink, 0), ink, {0, 10}, {1096, 520});  // down to y -250
    // One value per sky, in the order of the sky table, so a sky added there needs an entry here.
    // Daylight skies have 0, the two twilight ones 0.16 and 0.12, and the nights 0.42 to 0.5.
    out.shadeAlphas = {0, 0.42f, 0.16f, 0, 0.45f, 0, 0.5f, 0, 0.42f, 0.12f, 0.48f};

    // Added after the veil, so the fog lies over the darkened ground and is not dimmed with it.
    ParticleEmitter& fog = emitter("Fog", {0, -430});
    fog.look = ParticleEmitter::Look::Cloud;
    fog.burstCount = 0;
    fog.rate = 0.5f;
    fog.looping = true;
    fog.maxParticles = 10;
    fog.lifetimeMin = 10;
    fog.lifetimeMax = 14;
    fog.speedMin = 14;
    fog.speedMax = 30;
    fog.directionDegrees = 0;
    fog.spreadDegrees = 20;
    fog.sizeMin = 300;
    fog.sizeMax = 520;
    fog.endSizeFactor = 1.2f;
    fog.emitBox = {1300, 460};
    // Very faint, because up to 0.5 * 14 = 7 large clouds can be alive and overlap.
    fog.startColor = Color{1, 1, 1, 0.11f};
    fog.fadeIn = 0.3f;
    fog.fadeOut = 0.4f;
    fog.seed(303);
    out.fog = &fog;

    // Also above the veil, so the dots keep their brightness at night. At most 3 * 6 = 18 live at
    // once, below the limit of 30.
    ParticleEmitter& fireflies = emitter("Fireflies", {0, -640});
    fireflies.look = ParticleEmitter::Look::SoftDot;
    fireflies.burstCount = 0;
    fireflies.rate = 3;
    fireflies.looping = true;
    fireflies.maxParticles = 30;
    fireflies.lifetimeMin = 3;
    fireflies.lifetimeMax = 6;
    fireflies.speedMin = 6;
    fireflies.speedMax = 22;
    fireflies.sizeMin = 10;
    fireflies.sizeMax = 16;
    fireflies.endSizeFactor = 0.8f;
    fireflies.emitBox = {Canvas::Size.x, 520};
    fireflies.startColor = Color::rgb(224, 255, 130);
    fireflies.colorJitter = 0.05f;
    fireflies.wobble = 40;
    fireflies.fadeIn = 0.3f;
    fireflies.fadeOut = 0.4f;
    // Each emitter has its own fixed seed, which makes its sequence repeatable and different from
    // the others.
    fireflies.seed(404);
    out.fireflies = &fireflies;
    return out;
}

}  // namespace qv
