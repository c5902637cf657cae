/*
 * Turns the object tree into DrawNodes that carry the accumulated transform, alpha and interaction
 * flags. walkScene() descends from each active root, while drawNodeOf() climbs from one object to
 * its root and then applies the same steps downwards, so both combine matrices and groups in the
 * same order. Only walkScene() looks at active flags.
 */
#include "platform/render/SceneWalk.h"

#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/DrawGroup.h"
#include "platform/render/ViewTransform.h"

namespace qv {

namespace {

// The first enabled ViewTransform on the root wins; without one the root keeps the default matrix.
const ViewTransform* viewOf(const Object& root) {
    for (auto& c : root.components())
        if (auto* v = dynamic_cast<const ViewTransform*>(c.get()); v && v->enabled) return v;
    return nullptr;
}

void applyGroups(const Object& o, DrawNode& n) {
    for (auto& c : o.components()) {
        auto* g = dynamic_cast<const DrawGroup*>(c.get());
        if (!g || !g->enabled) continue;
        const float a = clamp01(g->groupAlpha());
        // Such a group replaces everything gathered so far, including earlier groups on the same
        // object. With 0.5 inherited and 0.4 here, alpha is 0.4 instead of 0.2.
        if (g->ignoresParentGroups()) {
            n.alpha = a;
            n.interactable = g->groupInteractable();
            n.blocksRaycasts = g->groupBlocksRaycasts();
        } else {
            n.alpha *= a;
            n.interactable = n.interactable && g->groupInteractable();
            n.blocksRaycasts = n.blocksRaycasts && g->groupBlocksRaycasts();
        }
    }
}

void walk(Object& o, const DrawNode& parent, const std::function<void(const DrawNode&)>& visit) {
    // Working on a copy keeps one child's changes from reaching its siblings.
    DrawNode n = parent;
    n.object = &o;
    n.toCanvas = parent.toCanvas * o.localMatrix();
    applyGroups(o, n);
    visit(n);
    for (Object* c : o.children())
        if (c->activeSelf()) walk(*c, n, visit);
}

}  // namespace

void walkScene(const Scene& scene, const std::function<void(const DrawNode&)>& visit) {
    const auto& roots = scene.roots();
    for (size_t i = 0; i < roots.size(); ++i) {
        Object* root = roots[i];
        if (!root->activeSelf()) continue;
        DrawNode base;
        base.rootIndex = i;
        if (const ViewTransform* v = viewOf(*root)) {
            base.toCanvas = v->worldToCanvasMatrix();
            base.worldRoot = true;
        }
        walk(*root, base, visit);
    }
}

DrawNode drawNodeOf(Object& object) {
    std::vector<Object*> chain;
    for (Object* o = &object; o; o = o->parent()) chain.push_back(o);
    Object* root = chain.back();
    DrawNode n;
    if (const ViewTransform* v = viewOf(*root)) {
        n.toCanvas = v->worldToCanvasMatrix();
        n.worldRoot = true;
    }
    // rootIndex stays 0 when the root belongs to no scene.
    if (Scene* s = root->scene()) {
        const auto& roots = s->roots();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i] == root) n.rootIndex = i;
    }
    // The chain was built from the object upwards, so it is read backwards to apply the root
    // first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        n.toCanvas = n.toCanvas * (*it)->localMatrix();
        applyGroups(**it, n);
    }
    n.object = &object;
    return n;
}

}  // namespace qv
