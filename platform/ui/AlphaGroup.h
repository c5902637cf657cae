#pragma once

#include "platform/render/DrawGroup.h"

namespace qv {

/// A "control group": fades a subtree and gates its input. Children inherit: alphas multiply,
/// interactable and blocksRaycasts combine with AND (unless ignoreParentGroups).
class AlphaGroup final : public DrawGroup {
public:
    /// 0..1, multiplied into everything drawn below.
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float groupAlpha() const override { return alpha; }
    bool groupInteractable() const override { return interactable; }
    bool groupBlocksRaycasts() const override { return blocksRaycasts; }
    bool ignoresParentGroups() const override { return ignoreParentGroups; }
};

}  // namespace qv
