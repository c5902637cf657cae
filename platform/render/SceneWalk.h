#pragma once

#include <functional>

#include "platform/core/Math.h"

namespace qv {

class Object;
class Scene;

/// One object as the renderer and the event system see it.
struct DrawNode {
    Object* object = nullptr;
    /// The object's local units -> canvas units (through the camera for world roots).
    Affine toCanvas{};
    /// Product of the alphas of the groups at and above the object, 0..1.
    float alpha = 1;
    /// The groups at and above allow interaction / pointer hits.
    bool interactable = true;
    bool blocksRaycasts = true;
    /// Index of the object's root in the scene's roots.
    size_t rootIndex = 0;
    bool worldRoot = false;
};

/// Visits every object active in the hierarchy in draw order: roots in scene order, each parent
/// before its children, children in sibling order.
void walkScene(const Scene& scene, const std::function<void(const DrawNode&)>& visit);

/// The DrawNode of one object (its transform to canvas units and the groups above it), without
/// walking the scene.
DrawNode drawNodeOf(Object& object);

}  // namespace qv
