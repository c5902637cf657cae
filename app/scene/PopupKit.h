#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/scene/SceneKit.h"
#include "menu/LanguageItem.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace qv::popupkit {

/// The popups' look: a cream card under a coloured band, ink text, round red close buttons and
/// rounded gradient buttons, the same family as the settings screen.
inline const Color kCard = Color::rgb(255, 251, 244);
inline const Color kInk = Color::rgb(64, 52, 96);
inline const Color kMuted = Color::rgb(130, 116, 160);
inline const Color kWhite{1, 1, 1, 1};
inline const Color kBandTop = Color::rgb(142, 96, 220);
inline const Color kBandBottom = Color::rgb(104, 70, 186);
inline const Color kGreen = Color::rgb(92, 196, 106);
inline const Color kBlue = Color::rgb(80, 160, 230);
inline const Color kOrange = Color::rgb(255, 164, 52);
inline const Color kRed = Color::rgb(236, 88, 92);
inline const Color kGrey = Color::rgb(140, 136, 168);
inline const Color kGold = Color::rgb(255, 196, 40);

/// Labels whose text comes from the text table; the language manager refreshes them.
using Markers = std::vector<LanguageItem*>;

using kit::Caption;

inline Label& marked(Markers& items, Object& parent, const Caption& c) {
    Label& l = kit::text(parent, c.name, "", c.fontSize, c.color, c.pos, c.box, c.bold);
    items.push_back(&l.object().add<LanguageItem>(c.text));
    return l;
}

/// A popup card centred on the canvas: shadow, card, band with a title (element titleId, or
/// none for TextId::None) and, when closeAction is given, a round close button named "TrigClose".
struct Card {
    Object* root = nullptr;
    Object* content = nullptr;
    Label* title = nullptr;
    Object* close = nullptr;
};

inline Card card(Markers& items, Object& host, const std::string& name, Vec2 size, TextId titleId,
                 const std::function<void()>& closeAction, float y = 0) {
    Card c;
    Object& root = kit::node(host, name, {0, y}, size);
    c.root = &root;
    kit::panel(root, "Shadow", Color{0, 0, 0, 0.22f}, {0, -16}, size, 60);
    Object& content = kit::node(root, "Card", {0, 0}, size);
    Image& face = content.add<Image>(Image::Shape::RoundedRect, kCard, 60);
    face.raycastTarget = true;  // keeps clicks off what lies beneath
    c.content = &content;
    const float top = size.y / 2;
    kit::gradientPanel(content, "Band", kBandTop, kBandBottom, {0, top - 80}, {size.x, 160}, 60);
    // Titles keep clear of the close button, on both sides so they stay centred.
    const Vec2 titleBox{closeAction ? size.x - 260 : size.x - 80, 110};
    Label& t = titleId != TextId::None ? marked(items, content,
                                                {.name = "Title",
                                                 .text = titleId,
                                                 .fontSize = 54,
                                                 .color = kWhite,
                                                 .pos = {0, top - 76},
                                                 .box = titleBox})
                                       : kit::text(content, "Title", "", 54, kWhite, {0, top - 76}, titleBox);
    t.outline = true;
    t.outlineColor = kBandBottom;
    // One line in the band: a long title shrinks a little rather than wrapping out of it.
    t.wrap = false;
    t.minFontSize = 42;
    c.title = &t;
    if (closeAction) {
        Object& close = kit::node(content, "TrigClose", {size.x / 2 - 68, top - 40}, {112, 112});
        Image& closeFace = close.add<Image>(Image::Shape::Circle, Color::rgb(240, 92, 92));
        closeFace.gradient = true;
        closeFace.gradientColor = Color::rgb(200, 56, 70);
        closeFace.outlineWidth = 6;
        closeFace.outlineColor = kWhite;
        close.add<Button>().onClick.add(closeAction);
        kit::cross(close, "X", kWhite, {0, 0}, 56, 14, 45);
        c.close = &close;
    }
    return c;
}

/// A rounded gradient button named after the operation it calls.
struct ButtonFields {
    std::string name{};
    /// The label: element `text` of the text table, or `plain` when text is TextId::None.
    TextId text = TextId::None;
    std::string plain{};
    Vec2 pos{};
    Vec2 size{};
    Color color = kGreen;
    float fontSize = 46;
    /// What a click does (none: the caller adds its own listener).
    std::function<void()> action{};
};

inline Object& button(Markers& items, Object& parent, const ButtonFields& f) {
    const Color c = f.color;
    Object& o = kit::node(parent, f.name, f.pos, f.size);
    Image& face = o.add<Image>(Image::Shape::RoundedRect, c, f.size.y / 2);
    face.gradient = true;
    face.gradientColor = lerp(c, Color::rgb(0, 0, 0), 0.22f);
    face.outlineWidth = 5;
    face.outlineColor = kWhite;
    auto& b = o.add<Button>();
    if (f.action) b.onClick.add(f.action);
    const Vec2 box{f.size.x - 40, f.size.y - 12};
    Label& l =
        f.text != TextId::None
            ? marked(
                  items, o,
                  {.name = "Label", .text = f.text, .fontSize = f.fontSize, .color = kWhite, .pos = {0, 2}, .box = box})
            : kit::text(o, "Label", f.plain, f.fontSize, kWhite, {0, 2}, box);
    l.outline = true;
    l.outlineColor = lerp(c, Color::rgb(0, 0, 0), 0.35f);
    l.outlineWidth = 3;
    return o;
}

/// A five-pointed star glyph, for the victory stars and the coin icon's shine.
inline const char* const kStarGlyph = "\u2605";

/// A gold coin: a disc with a rim and a star.
inline Object& coinIcon(Object& parent, const std::string& name, Vec2 pos, float d) {
    Object& o = kit::node(parent, name, pos, {d, d});
    Image& disc = o.add<Image>(Image::Shape::Circle, kGold);
    disc.gradient = true;
    disc.gradientColor = Color::rgb(230, 150, 20);
    disc.outlineWidth = d * 0.08f;
    disc.outlineColor = Color::rgb(255, 232, 140);
    disc.raycastTarget = false;
    kit::text(o, "Star", kStarGlyph, d * 0.6f, Color::rgb(255, 244, 200), {0, d * 0.02f}, {d, d});
    return o;
}

/// A red heart drawn from two discs and a turned square.
inline Object& heartIcon(Object& parent, const std::string& name, Vec2 pos, float d) {
    Object& o = kit::node(parent, name, pos, {d, d});
    const Color red = Color::rgb(238, 70, 96);
    const float r = d * 0.56f;
    Image& body = kit::panel(o, "Body", red, {0, -d * 0.08f}, {r * 1.05f, r * 1.05f}, r * 0.12f);
    body.object().localEuler.z = 45;
    kit::panel(o, "Left", red, {-r * 0.36f, d * 0.12f}, {r, r}, 0, Image::Shape::Circle);
    kit::panel(o, "Right", red, {r * 0.36f, d * 0.12f}, {r, r}, 0, Image::Shape::Circle);
    kit::panel(o, "Shine", Color{1, 1, 1, 0.45f}, {-r * 0.45f, d * 0.22f}, {r * 0.3f, r * 0.22f}, 0,
               Image::Shape::Circle);
    return o;
}

}  // namespace qv::popupkit
