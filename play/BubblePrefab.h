#pragma once

#include <cstddef>
#include <string_view>

#include "platform/core/Math.h"

namespace qv {

class Object;
class PhysicsWorld;
class BubbleItem;

/// The letter ball as an object: a dynamic circle body on the layer "Affected" with the tag
/// "Bubble", and its look, in ball units (diameter 1 at scale 1): the white highlight ring
/// behind, the coloured body with its shine, the piece as a bold white label and the
/// start-of-word marker. The scene builds one template with it; the controller copies the
/// template for every ball it has to create.
class BubblePrefab final {
public:
    BubblePrefab() = delete;

    /// Turns an empty object into a ball.
    static BubbleItem& Build(Object& ball, PhysicsWorld& world);
    /// A new ball under `parent`, copied from the template (its scale, tag, layer, body and
    /// collider settings). It starts inactive: the caller places it and switches it on.
    static BubbleItem& Instantiate(const Object& bubbleTemplate, Object& parent, PhysicsWorld& world);
    /// Colours the ball and sizes its label for the piece it carries. The colour follows the
    /// piece's letters, so it tells nothing about which word a ball belongs to.
    static void Dress(BubbleItem& ball, std::string_view piece);
    /// Shows the badge of word `word` (its number on a disc of colour c), or hides it for -1.
    static void SetWordBadge(BubbleItem& ball, int word, Color c = {1, 1, 1, 1});
    /// The body colour a piece gets, from the palette of the player's setting, and its place in
    /// the palette.
    static Color colorFor(std::string_view piece);
    static size_t colorIndexFor(std::string_view piece);
    /// The ball's bounce, grip and spin: the game's own, or, on a calm board, no bounce, more grip
    /// and a spin that dies fast, so balls stop rolling off one another and stay where they land.
    static void SetCalm(BubbleItem& ball, bool calm);
    static constexpr float kRestitution = 0.25f, kCalmRestitution = 0.f;
    static constexpr float kFriction = 0.35f, kCalmFriction = 1.f;
    static constexpr float kLinearDrag = 0.15f;
    static constexpr float kAngularDrag = 2.f, kCalmAngularDrag = 20.f;
    /// Font height (ball units) that fits a piece of this many letters on the ball.
    static float fontSizeFor(size_t letters);
};

}  // namespace qv
