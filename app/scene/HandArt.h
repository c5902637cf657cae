#pragma once

namespace qv {

class Object;

/// The pointing hand of the tutorials and the trailer, drawn from rounded shapes in canvas
/// units (about 190 tall), its fingertip at the object's origin and the hand below and to the
/// right of it. Every shape is a sprite, so a drawing order can lift the whole hand.
void buildHandArt(Object& parent);

}  // namespace qv
