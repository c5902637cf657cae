#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/core/Context.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"

namespace qv {

namespace {
std::map<const Scene*, EventSystem*>& registry() {
    static std::map<const Scene*, EventSystem*> systems;
    return systems;
}

bool invertible(const Affine& m) { return std::abs(m.a * m.d - m.b * m.c) > 1e-12f; }

constexpr Key kNavigationKeys[] = {Key::Tab, Key::BackTab, Key::Left, Key::Right, Key::Up, Key::Down};

bool anyKey(const Input& input) {
    for (Key k : kNavigationKeys)
        if (input.keyDown(k)) return true;
    return input.keyDown(Key::Return) || input.keyDown(Key::Space);
}

Vec2 centreOf(const Selectable& s) { return drawNodeOf(s.object()).toCanvas.apply({0, 0}); }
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
                      !keyFocusShown_ && !anyKey(input) && input.textEdits().empty() && input.textEvents().empty() &&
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
        keyFocusShown_ = false;  // the pointer is in use: no ring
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
    navigate(input, targets);
}

std::vector<Selectable*> EventSystem::focusableAmong(const std::vector<Target>& targets) const {
    struct Found {
        Selectable* s;
        Vec2 at;
    };
    std::vector<Found> found;
    for (const Target& t : targets) {
        auto* s = dynamic_cast<Selectable*>(t.graphic);
        if (!s || t.node.alpha < 0.01f || !invertible(t.node.toCanvas) || !s->isInteractable()) continue;
        const Vec2 at = t.node.toCanvas.apply({0, 0});
        if (controlOf(hit(targets, at)) == s) found.push_back({s, at});
    }
    // Reading order: rows from the top (a row holds the controls within 40 units of its first),
    // each row from the left.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.at.y > b.at.y; });
    std::vector<Selectable*> out;
    for (size_t row = 0; row < found.size();) {
        size_t end = row + 1;
        while (end < found.size() && found[row].at.y - found[end].at.y < 40) ++end;
        std::stable_sort(found.begin() + static_cast<long>(row), found.begin() + static_cast<long>(end),
                         [](const Found& a, const Found& b) { return a.at.x < b.at.x; });
        for (size_t i = row; i < end; ++i) out.push_back(found[i].s);
        row = end;
    }
    return out;
}

std::vector<Selectable*> EventSystem::focusable() const {
    std::vector<Target> targets;
    collect(targets);
    return focusableAmong(targets);
}

void EventSystem::setKeyFocus(Selectable* s) {
    keyFocus_ = s;
    keyFocusShown_ = s != nullptr;
    // A text field takes the typing while it has the focus.
    auto* field = dynamic_cast<TextField*>(s);
    if (field || focused_) setFocus(field);
}

void EventSystem::navigate(const Input& input, const std::vector<Target>& targets) {
    const bool taken = tabTaken && tabTaken();
    // Where Tab belongs to something else, typing does too: the ring goes (Enter and Space are
    // the typing's again) until an arrow brings it back, and it is not shown on arrival.
    if (taken && (!tabWasTaken_ || !input.typedText().empty())) keyFocusShown_ = false;
    tabWasTaken_ = taken;
    const bool tabFree = !taken;
    const bool tab = tabFree && input.keyDown(Key::Tab);
    const bool backTab = tabFree && input.keyDown(Key::BackTab);
    const bool left = input.keyDown(Key::Left), right = input.keyDown(Key::Right);
    const bool up = input.keyDown(Key::Up), down = input.keyDown(Key::Down);
    const bool moves = tab || backTab || left || right || up || down;
    // Until a key shows the focus, Enter and Space keep whatever else they do.
    if (!keyFocusShown_ && !moves) return;

    // The focus stays while it can still be pressed where it stands.
    const bool valid = keyFocus_ && keyFocus_->isInteractable() && [&] {
        const Vec2 at = centreOf(*keyFocus_);
        return controlOf(hit(targets, at)) == keyFocus_;
    }();
    if (!valid) {
        const std::vector<Selectable*> list = focusableAmong(targets);
        if (list.empty()) {
            keyFocus_ = nullptr;
            if (focused_) setFocus(nullptr);
            return;
        }
        // The key that brings the focus back does not also move it.
        Selectable* first = list.front();
        for (Selectable* s : list)
            if (s->focusFirst) {
                first = s;
                break;
            }
        setKeyFocus(backTab ? list.back() : first);
        return;
    }
    // A key that brings the ring back shows it where the focus is.
    if (!keyFocusShown_) {
        keyFocusShown_ = true;
        return;
    }
    if (!moves) {
        if ((input.keyDown(Key::Return) || input.keyDown(Key::Space)) && !dynamic_cast<TextField*>(keyFocus_))
            keyFocus_->handleClick();
        return;
    }
    auto* field = dynamic_cast<TextField*>(keyFocus_);
    if (field && (left || right) && !tab && !backTab) return;  // the caret's keys
    if (auto* slider = dynamic_cast<Slider*>(keyFocus_); slider && (left || right) && !tab && !backTab) {
        const float step = (slider->maxValue - slider->minValue) / 10.f;
        slider->setValue(slider->value() + (right ? step : -step));
        return;
    }
    const std::vector<Selectable*> list = focusableAmong(targets);
    const auto at = std::find(list.begin(), list.end(), keyFocus_);
    if (at == list.end()) return;
    const size_t i = static_cast<size_t>(at - list.begin());
    if (tab || backTab) {
        setKeyFocus(list[(i + (tab ? 1 : list.size() - 1)) % list.size()]);
        return;
    }
    // The nearest control in the arrow's direction, a step across counting twice a step along.
    const Vec2 dir = left ? Vec2{-1, 0} : right ? Vec2{1, 0} : up ? Vec2{0, 1} : Vec2{0, -1};
    const Vec2 from = centreOf(*keyFocus_);
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : list) {
        if (s == keyFocus_) continue;
        const Vec2 d = centreOf(*s) - from;
        const float along = d.x * dir.x + d.y * dir.y;
        const float across = std::abs(d.x * dir.y - d.y * dir.x);
        if (along < 1) continue;
        const float score = along + 2 * across;
        if (!best || score < bestScore) {
            best = s;
            bestScore = score;
        }
    }
    if (best) setKeyFocus(best);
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
