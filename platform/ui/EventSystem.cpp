#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/core/Context.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextField.h"

namespace qv {

namespace {
std::map<const Scene*, EventSystem*>& registry() {
    static std::map<const Scene*, EventSystem*> systems;
    return systems;
}

bool invertible(const Affine& m) { return std::abs(m.a * m.d - m.b * m.c) > 1e-12f; }
}  // namespace

EventSystem& EventSystem::install(Scene& scene) {
    auto system = std::make_shared<EventSystem>(scene);
    EventSystem& ref = *system;
    scene.addSystem(Scene::Phase::Input, [system](Scene& s, float) {
        if (s.hasContext() && s.context().input) system->process(*s.context().input);
    });
    return ref;
}

EventSystem* EventSystem::find(const Scene& scene) {
    auto it = registry().find(&scene);
    return it == registry().end() ? nullptr : it->second;
}

EventSystem::EventSystem(Scene& scene) : scene_(scene) { registry()[&scene] = this; }

EventSystem::~EventSystem() {
    auto it = registry().find(&scene_);
    if (it != registry().end() && it->second == this) registry().erase(it);
}

void EventSystem::collect(std::vector<Target>& out) const {
    size_t seq = 0;
    walkScene(scene_, [&](const DrawNode& n) {
        if (!n.blocksRaycasts) return;
        for (auto& c : n.object->components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (g && g->enabled && g->raycastTarget) out.push_back({g, n, seq++});
        }
    });
    // The same order as drawing: per root, by sortingOrder, then hierarchy order.
    std::stable_sort(out.begin(), out.end(), [](const Target& a, const Target& b) {
        if (a.node.rootIndex != b.node.rootIndex) return a.node.rootIndex < b.node.rootIndex;
        return a.graphic->sortingOrder < b.graphic->sortingOrder;
    });
}

const EventSystem::Target* EventSystem::hit(const std::vector<Target>& targets, Vec2 canvasPos) const {
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        // A rectangle scaled to nothing (an element animated out) is not there to hit.
        if (!invertible(it->node.toCanvas)) continue;
        if (it->graphic->hitTest(it->node.toCanvas.inverse().apply(canvasPos))) return &*it;
    }
    return nullptr;
}

Selectable* EventSystem::controlOf(const Target* t) const {
    if (!t) return nullptr;
    for (Object* o = t->node.object; o; o = o->parent())
        for (auto& c : o->components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->enabled) return s->isInteractable() ? s : nullptr;
    return nullptr;
}

Object* EventSystem::raycast(Vec2 canvasPos) const {
    std::vector<Target> targets;
    collect(targets);
    const Target* t = hit(targets, canvasPos);
    return t ? t->node.object : nullptr;
}

Selectable* EventSystem::controlAt(Vec2 canvasPos) const {
    std::vector<Target> targets;
    collect(targets);
    return controlOf(hit(targets, canvasPos));
}

Vec2 EventSystem::toLocal(const Selectable& s, Vec2 canvasPos) {
    const Affine m = drawNodeOf(s.object()).toCanvas;
    return invertible(m) ? m.inverse().apply(canvasPos) : Vec2{};
}

void EventSystem::setFocus(TextField* field) {
    if (focused_ && focused_ != field) focused_->setFocused(false);
    focused_ = field;
    if (focused_) focused_->setFocused(true);
}

void EventSystem::process(Input& input) {
    // Most frames carry no pointer or text input at all: then nothing can be pressed, clicked,
    // dragged or typed, and the walk over every drawn element is skipped. The hover answer is
    // kept from the last walk; it is refreshed whenever the pointer moves or goes down.
    const bool idle = !input.pointerDown() && !input.pointerUp() && !input.pointerHeld() && !pressed_ && !focused_ &&
                      input.textEdits().empty() && input.textEvents().empty() &&
                      input.pointerPosition() == lastPointer_ && walked_;
    if (idle) return;
    lastPointer_ = input.pointerPosition();
    walked_ = true;
    std::vector<Target> targets;
    collect(targets);
    // Controls that are still in the drawn scene; anything else held from an earlier frame
    // (deactivated since, or gone) is let go without being called.
    auto live = [&](const Selectable* s) {
        return s && std::any_of(targets.begin(), targets.end(), [&](const Target& t) { return t.graphic == s; });
    };
    if (pressed_ && !live(pressed_)) {
        pressed_ = nullptr;
    }
    if (focused_ && !live(focused_)) focused_ = nullptr;

    const Vec2 pos = input.pointerPosition();
    const Target* under = hit(targets, pos);
    pointerOverUi_ = under != nullptr;

    if (input.pointerDown()) {
        Selectable* s = controlOf(under);
        TextField* field = dynamic_cast<TextField*>(s);
        setFocus(field);
        if (pressed_) pressed_->pressed_ = false;
        pressed_ = s;
        if (s) {
            s->pressed_ = true;
            s->handlePointerDown(toLocal(*s, pos));
        }
    } else if (pressed_ && input.pointerHeld()) {
        if (pressed_->isInteractable()) pressed_->handleDrag(toLocal(*pressed_, pos));
    }
    if (input.pointerUp() && pressed_) {
        Selectable* s = pressed_;
        pressed_ = nullptr;
        s->pressed_ = false;
        if (s->isInteractable() && controlOf(under) == s) s->handleClick();
    }

    if (focused_ && focused_->isInteractable()) {
        for (const TextEdit& e : input.textEdits()) focused_->apply(e);
    }
    for (const auto& e : input.textEvents()) {
        if (Object* o = scene_.find(e.objectName))
            if (auto* field = o->get<TextField>()) field->setText(e.text);
    }
}

std::optional<Vec2> pressByName(const Scene& scene, std::string_view name) {
    // Several screens may hold a control of one name (every popup's close button, say): the one
    // on screen wins, the topmost if several are; otherwise the first of that name.
    Object* o = nullptr;
    walkScene(scene, [&](const DrawNode& n) {
        if (n.object->name == name && n.alpha > 0.01f && invertible(n.toCanvas)) o = n.object;
    });
    if (!o) o = scene.find(name);
    if (!o) return std::nullopt;
    return drawNodeOf(*o).toCanvas.apply({0, 0});
}

}  // namespace qv
