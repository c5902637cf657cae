#pragma once

#include <string>

#include "menu/LanguageItem.h"
#include "menu/LanguageManager.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace qv::kit {

/// Small builders the map and settings assemblies share: a child with a shape, a child with a
/// label, a label whose text comes from the text table.

inline Object& node(Object& parent, const std::string& name, Vec2 pos, Vec2 size = {0, 0}) {
    Object& o = parent.addChild(name);
    o.localPosition = {pos.x, pos.y, 0};
    o.size = size;
    return o;
}

inline Image& panel(Object& parent, const std::string& name, Color c, Vec2 pos, Vec2 size, float radius = 0,
                    Image::Shape shape = Image::Shape::RoundedRect) {
    Object& o = node(parent, name, pos, size);
    auto& img = o.add<Image>(radius > 0 || shape != Image::Shape::RoundedRect ? shape : Image::Shape::Rect, c, radius);
    img.raycastTarget = false;
    return img;
}

inline Image& gradientPanel(Object& parent, const std::string& name, Color top, Color bottom, Vec2 pos, Vec2 size,
                            float radius) {
    Image& img = panel(parent, name, top, pos, size, radius);
    img.gradient = true;
    img.gradientColor = bottom;
    return img;
}

inline Label& text(Object& parent, const std::string& name, std::string t, float size, Color c, Vec2 pos, Vec2 box,
                   bool bold = true) {
    Object& o = node(parent, name, pos, box);
    auto& l = o.add<Label>(std::move(t), size, c);
    l.bold = bold;
    return l;
}

/// A label whose text is element `text` of the text table.
struct Caption {
    std::string name{};
    TextId text = TextId::None;
    float fontSize = 46;
    /// The cards' ink by default.
    Color color = Color::rgb(64, 52, 96);
    Vec2 pos{};
    /// The box the text is fitted into.
    Vec2 box{};
    bool bold = true;
};

/// A label refreshed with its element of the text table on every language change.
inline Label& marked(LanguageManager& lang, Object& parent, const Caption& c) {
    Label& l = text(parent, c.name, "", c.fontSize, c.color, c.pos, c.box, c.bold);
    lang.items.push_back(&l.object().add<LanguageItem>(c.text));
    return l;
}

/// Two rounded bars crossing at the centre, turned by `angle` (an "X", a plus, a slash).
inline void cross(Object& parent, const std::string& name, Color c, Vec2 pos, float length, float width, float angle) {
    Object& o = node(parent, name, pos);
    for (int i = 0; i < 2; ++i) {
        Image& bar = panel(o, "Bar" + std::to_string(i), c, {0, 0}, {length, width}, width / 2);
        bar.object().localEuler.z = angle + 90.f * static_cast<float>(i);
    }
}

}  // namespace qv::kit
