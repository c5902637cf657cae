#pragma once

#include "platform/core/Component.h"

namespace qv {

/// Base of components that change how a whole subtree is drawn and hit: its alpha multiplier and
/// whether its elements take input. The renderer and the event system read it while they walk
/// the scene; platform/ui's AlphaGroup is the one implementation.
class DrawGroup : public Component {
public:
    /// Multiplies the alpha of everything below (this object included).
    virtual float groupAlpha() const = 0;
    /// False: controls below do not respond (they still block raycasts if they block them).
    virtual bool groupInteractable() const = 0;
    /// False: nothing below is hit by the pointer; clicks fall through to what lies beneath.
    virtual bool groupBlocksRaycasts() const = 0;
    /// True: the group's settings replace those of the groups above instead of combining with them.
    virtual bool ignoresParentGroups() const { return false; }
};

}  // namespace qv
