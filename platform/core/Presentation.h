#pragma once

namespace qv {

/// How the player wants the interface shown, for the engine parts that lay out text and move
/// things on their own: a scale for every label's size and a wish for less motion. The game
/// points this at its player settings, so a change shows on the next frame; without a source,
/// text at its own size and motion as designed.
struct Presentation {
    float textScale = 1;
    bool reducedMotion = false;
};

using PresentationSource = Presentation (*)();
void setPresentationSource(PresentationSource source);
Presentation presentation();

}  // namespace qv
