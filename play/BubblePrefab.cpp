/*
 * Assembles a ball in code and restyles it later. Build hangs the physics parts and a set of named
 * child objects on an empty object; Dress and SetWordBadge look children up again by those names,
 * so a renamed child would simply stop being updated. Instantiate runs Build and then lays the
 * template's settings over the result. Build colours the ball from the standard palette, so it
 * needs Dress with its piece before it shows the player's palette.
 */
#include "play/BubblePrefab.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "platform/core/Layers.h"
#include "platform/core/Object.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/text/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/SpriteRenderer.h"
#include "play/BallPalette.h"
#include "play/BubbleItem.h"
#include "play/SteadyLabel.h"
#include "state/DataHolder.h"

namespace qv {

namespace {

// Darkens for k below 1 and keeps alpha, so a rim made from a solid colour stays solid.
Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

SpriteRenderer& circle(Object& parent, const char* name, float diameter, Vec2 at, Color c) {
    Object& o = parent.addChild(name);
    o.localPosition = {at.x, at.y, 0};
    auto& s = o.add<SpriteRenderer>();
    s.shape = SpriteRenderer::Shape::Circle;
    s.size = {diameter, diameter};
    s.color = c;
    return s;
}

}  // namespace

BubbleItem& BubblePrefab::Build(Object& ball, PhysicsWorld& world) {
    ball.tag = "Bubble";
    ball.layer = Layers::Affected;

    auto& body = ball.add<RigidBody2D>(world);
    body.mass = 1;
    body.gravityScale = 1;
    body.linearDrag = kLinearDrag;
    body.angularDrag = kAngularDrag;
    auto& collider = ball.add<CircleCollider2D>(world);
    collider.radius = 0.5f;
    collider.friction = kFriction;
    collider.restitution = kRestitution;
    auto& item = ball.add<BubbleItem>();
    item.rd = &body;

    // Drawn in this order: highlight ring, body, its glow and shine, label, start marker.
    item.selectedBall = &circle(ball, "Highlight", 1.2f, {0, 0}, DataHolder::transparent);
    const BallPalette& palette = BallPalette::standard();
    // The 1.2 highlight disc behind this 1.0 body leaves a ring 0.1 wide once it is given a
    // visible colour.
    SpriteRenderer& skin = circle(ball, "Body", 1.f, {0, 0}, palette.bodies[0]);
    skin.outlineWidth = 0.045f;
    circle(ball, "Glow", 0.74f, {-0.05f, 0.06f}, palette.bodies[0]);
    circle(ball, "Shine", 0.24f, {-0.2f, 0.24f}, Color{1, 1, 1, palette.shineAlpha});
    circle(ball, "Sparkle", 0.09f, {-0.04f, 0.34f}, Color{1, 1, 1, palette.sparkleAlpha});

    Object& label = ball.addChild("Label");
    label.size = {0.82f, 0.7f};
    auto& txt = label.add<Label>("", 0.5f, Color{1, 1, 1, 1});
    txt.bold = true;
    txt.wrap = false;
    item.txt = &txt;
    // The text has its own child object so that it can turn back against the roll while the ball
    // keeps its physical rotation.
    label.add<SteadyLabel>().body = &body;

    Object& marker = ball.addChild("StartBall");
    marker.localPosition = {0.3f, 0.33f, 0};
    auto& disc = marker.add<SpriteRenderer>();
    disc.shape = SpriteRenderer::Shape::Circle;
    disc.size = {0.3f, 0.3f};
    disc.color = palette.startDisc;
    disc.outlineWidth = 0.035f;
    disc.outlineColor = Color{1, 1, 1, 1};
    Object& star = marker.addChild("Star");
    star.size = {0.3f, 0.3f};
    auto& starLabel = star.add<Label>("\xE2\x98\x85", 0.2f, palette.startStar);
    starLabel.bold = true;
    starLabel.wrap = false;
    marker.setActive(false);
    item.startBall = &marker;

    // The pinned word's number, bottom left, opposite the start marker.
    Object& badge = ball.addChild("WordBadge");
    badge.localPosition = {-0.3f, -0.32f, 0};
    auto& badgeDisc = badge.add<SpriteRenderer>();
    badgeDisc.shape = SpriteRenderer::Shape::Circle;
    badgeDisc.size = {0.34f, 0.34f};
    badgeDisc.outlineWidth = 0.04f;
    badgeDisc.outlineColor = Color{0.08f, 0.08f, 0.12f, 1};
    Object& number = badge.addChild("Number");
    number.size = {0.34f, 0.3f};
    auto& numberLabel = number.add<Label>("", 0.24f, palette.badgeNumber);
    numberLabel.bold = true;
    numberLabel.wrap = false;
    numberLabel.outline = true;
    numberLabel.outlineColor = Color{1, 1, 1, 1};
    numberLabel.outlineWidth = 0.025f;
    badge.setActive(false);
    item.wordBadge = &badge;
    return item;
}

// Nothing is cloned: the children come fresh from Build, so changes made to the template's own
// children or colours do not carry over.
BubbleItem& BubblePrefab::Instantiate(const Object& bubbleTemplate, Object& parent, PhysicsWorld& world) {
    Object& ball = parent.addChild(bubbleTemplate.name);
    // Built switched off, so its body is made only once it is placed and switched on.
    ball.setActive(false);
    BubbleItem& item = Build(ball, world);
    // Build has just written its default tag and layer, so the template's values must come after
    // it.
    ball.tag = bubbleTemplate.tag;
    ball.layer = bubbleTemplate.layer;
    ball.localScale = bubbleTemplate.localScale;
    // A template without a body, or below without a collider, leaves Build's defaults in force.
    if (const auto* from = bubbleTemplate.get<RigidBody2D>()) {
        RigidBody2D& to = *item.rd;
        to.mass = from->mass;
        to.gravityScale = from->gravityScale;
        to.linearDrag = from->linearDrag;
        to.angularDrag = from->angularDrag;
    }
    if (const auto* from = bubbleTemplate.get<CircleCollider2D>()) {
        CircleCollider2D& to = *ball.get<CircleCollider2D>();
        to.radius = from->radius;
        to.friction = from->friction;
        to.restitution = from->restitution;
        to.offset = from->offset;
    }
    return item;
}

// Words count from 0 but the badge reads from 1, so word 0 shows "1". Any negative value hides the
// badge.
void BubblePrefab::SetWordBadge(BubbleItem& ball, int word, Color c) {
    Object* badge = ball.wordBadge;
    if (!badge) return;
    if (word < 0) {
        if (badge->activeSelf()) badge->setActive(false);
        return;
    }
    if (auto* disc = badge->get<SpriteRenderer>()) disc->color = c;
    if (Object* number = badge->find("Number"))
        if (auto* l = number->get<Label>()) l->text = std::to_string(word + 1);
    badge->setActive(true);
}

// The hash wraps in 32 bits and its remainder picks the slot: with 8 bodies, a hash of 21 would
// give slot 5. Changing the number of bodies therefore reshuffles which piece gets which colour.
size_t BubblePrefab::colorIndexFor(std::string_view piece) {
    // FNV-1a over the lower-cased letters: the same piece always gets the same colour.
    uint32_t h = 2166136261u;
    for (const unsigned char ch : text::toLower(piece)) h = (h ^ ch) * 16777619u;
    return h % BallPalette::standard().bodies.size();
}

// The slot is counted in the standard palette but read from the current one, which must hold at
// least as many bodies.
Color BubblePrefab::colorFor(std::string_view piece) { return BallPalette::current().bodies[colorIndexFor(piece)]; }

// Both modes write the class constants, so a call replaces any drag, friction and restitution
// copied from a template. Linear drag is the same in both.
void BubblePrefab::SetCalm(BubbleItem& ball, bool calm) {
    if (ball.rd) ball.rd->setDrag(kLinearDrag, calm ? kCalmAngularDrag : kAngularDrag);
    if (auto* collider = ball.object().get<CircleCollider2D>())
        collider->setSurface(calm ? kCalmFriction : kFriction, calm ? kCalmRestitution : kRestitution);
}

// One or two letters get the cap of 0.5 (1.3 / 2 is 0.65), three get about 0.43 and four 0.325.
// Zero counts as one letter, which avoids dividing by zero.
float BubblePrefab::fontSizeFor(size_t letters) {
    // Bold glyphs are about 0.65 em wide: keep the word within ~85% of the ball's width.
    return std::min(0.5f, 1.3f / static_cast<float>(std::max<size_t>(1, letters)));
}

// Sets colours and font size but leaves the label's text as it is. It adds no objects, so it can
// run again on the same ball when the piece or the palette changes.
void BubblePrefab::Dress(BubbleItem& ball, std::string_view piece) {
    const BallPalette& palette = BallPalette::current();
    const size_t k = colorIndexFor(piece);
    const Color c = palette.bodies[k];
    Object& o = ball.object();
    if (Object* body = o.find("Body"))
        if (auto* s = body->get<SpriteRenderer>()) {
            s->color = c;
            // A rim colour with alpha 0 stands for no rim of the palette's own: the body colour at
            // 72% is used, so a channel of 0.5 becomes 0.36.
            s->outlineColor = palette.rim.a > 0 ? palette.rim : shade(c, 0.72f);
        }
    if (Object* glow = o.find("Glow"))
        if (auto* s = glow->get<SpriteRenderer>()) s->color = palette.glow(k);
    // Only alpha follows the palette, here and for the sparkle; the white set in Build stays.
    if (Object* shine = o.find("Shine"))
        if (auto* s = shine->get<SpriteRenderer>()) s->color.a = palette.shineAlpha;
    if (Object* sparkle = o.find("Sparkle"))
        if (auto* s = sparkle->get<SpriteRenderer>()) s->color.a = palette.sparkleAlpha;
    if (Object* marker = ball.startBall) {
        if (auto* s = marker->get<SpriteRenderer>()) s->color = palette.startDisc;
        if (Object* star = marker->find("Star"))
            if (auto* l = star->get<Label>()) l->color = palette.startStar;
    }
    if (ball.txt) ball.txt->color = palette.label;
    // The length is in UTF-16 units, not bytes: a two-letter Greek piece takes four bytes and
    // would otherwise shrink to 0.325.
    if (ball.txt) ball.txt->fontSize = fontSizeFor(text::length16(piece));
}

}  // namespace qv
