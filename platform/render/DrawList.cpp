/*
 * Turns painter calls into records that can be compared and replayed. Each drawing method appends
 * one command through add, which copies the transform and alpha currently set on the recorder, and
 * then fills in the fields its kind uses. operator== compares two commands by those same fields,
 * and play hands them to another painter. The three have to agree: a field newly used by a kind
 * must be recorded, compared and replayed, or changes to it go unnoticed or get lost.
 */
#include "platform/render/DrawList.h"

namespace qv {

namespace {
// Exact float comparison with no tolerance: a tx of 10 against 10.001 counts as a change, and a
// NaN makes a matrix unequal even to itself.
bool same(const Affine& p, const Affine& q) {
    return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty;
}
bool same(const Rect& p, const Rect& q) { return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h; }
// Covers every TextStyle field, so a different outline colour makes two styles unequal even while
// outline is off.
bool same(const TextStyle& p, const TextStyle& q) {
    return p.fontSize == q.fontSize && p.bold == q.bold && p.color == q.color && p.hAlign == q.hAlign &&
           p.vAlign == q.vAlign && p.wrap == q.wrap && p.lineSpacing == q.lineSpacing && p.outline == q.outline &&
           p.outlineColor == q.outlineColor && p.outlineWidth == q.outlineWidth;
}
}  // namespace

bool DrawCommand::operator==(const DrawCommand& o) const {
    if (kind != o.kind || alpha != o.alpha || !same(transform, o.transform)) return false;
    switch (kind) {
        case Kind::FillRoundedRect:
        case Kind::FillCircle:
            return same(rect, o.rect) && radius == o.radius && color == o.color;
        case Kind::StrokeRoundedRect:
        case Kind::StrokeCircle:
            return same(rect, o.rect) && radius == o.radius && width == o.width && color == o.color;
        case Kind::Gradient:
            return same(rect, o.rect) && radius == o.radius && color == o.color && color2 == o.color2 &&
                   direction == o.direction;
        case Kind::Line:
            return from == o.from && to == o.to && width == o.width && color == o.color;
        case Kind::Text:
            return same(rect, o.rect) && text == o.text && same(style, o.style);
        // The pixels are not compared: an edit in place shows up only through a new serial, and a
        // moved buffer with the same key, serial and size still counts as equal.
        case Kind::Image:
            return same(rect, o.rect) && color == o.color && picture.key == o.picture.key &&
                   picture.serial == o.picture.serial && picture.width == o.picture.width &&
                   picture.height == o.picture.height;
    }
    return false;
}

// The returned reference points into the list, and the next add may reallocate it, so callers fill
// the command in at once.
DrawCommand& RecordingPainter::add(DrawCommand::Kind kind) {
    DrawCommand& c = out_.emplace_back();
    c.kind = kind;
    c.transform = transform_;
    c.alpha = alpha_;
    return c;
}

void RecordingPainter::fillRoundedRect(const Rect& r, float radius, Color c) {
    DrawCommand& d = add(DrawCommand::Kind::FillRoundedRect);
    d.rect = r;
    d.radius = radius;
    d.color = c;
}

void RecordingPainter::strokeRoundedRect(const Rect& r, float radius, float width, Color c) {
    DrawCommand& d = add(DrawCommand::Kind::StrokeRoundedRect);
    d.rect = r;
    d.radius = radius;
    d.width = width;
    d.color = c;
}

void RecordingPainter::fillCircle(Vec2 center, float radius, Color c) {
    DrawCommand& d = add(DrawCommand::Kind::FillCircle);
    // The centre travels as a rectangle of zero size: a circle at (3, 4) is stored as {3, 4, 0,
    // 0}, which operator== compares whole and play turns back into a centre.
    d.rect = {center.x, center.y, 0, 0};
    d.radius = radius;
    d.color = c;
}

void RecordingPainter::strokeCircle(Vec2 center, float radius, float width, Color c) {
    DrawCommand& d = add(DrawCommand::Kind::StrokeCircle);
    d.rect = {center.x, center.y, 0, 0};
    d.radius = radius;
    d.width = width;
    d.color = c;
}

void RecordingPainter::fillGradient(const Rect& r, float radius, Color from, Color to, GradientDirection dir) {
    DrawCommand& d = add(DrawCommand::Kind::Gradient);
    d.rect = r;
    d.radius = radius;
    d.color = from;
    d.color2 = to;
    d.direction = dir;
}

void RecordingPainter::line(Vec2 a, Vec2 b, float width, Color c) {
    DrawCommand& d = add(DrawCommand::Kind::Line);
    d.from = a;
    d.to = b;
    d.width = width;
    d.color = c;
}

void RecordingPainter::text(const Rect& box, std::string_view utf8, const TextStyle& style) {
    DrawCommand& d = add(DrawCommand::Kind::Text);
    d.rect = box;
    // Takes an owned copy, since the caller's view need not outlive this call.
    d.text = std::string(utf8);
    d.style = style;
}

void RecordingPainter::image(const Rect& r, const PixelImage& picture, Color c) {
    DrawCommand& d = add(DrawCommand::Kind::Image);
    d.rect = r;
    // Copies the descriptor but not the pixels, so rgba must stay valid until the command is
    // replayed.
    d.picture = picture;
    d.color = c;
}

// Overwrites the target painter's transform and alpha and leaves them set on return.
void RecordingPainter::play(const DrawCommand& c, Painter& p) {
    p.setTransform(c.transform);
    p.setAlpha(c.alpha);
    switch (c.kind) {
        case DrawCommand::Kind::FillRoundedRect:
            p.fillRoundedRect(c.rect, c.radius, c.color);
            break;
        case DrawCommand::Kind::StrokeRoundedRect:
            p.strokeRoundedRect(c.rect, c.radius, c.width, c.color);
            break;
        case DrawCommand::Kind::FillCircle:
            p.fillCircle({c.rect.x, c.rect.y}, c.radius, c.color);
            break;
        case DrawCommand::Kind::StrokeCircle:
            p.strokeCircle({c.rect.x, c.rect.y}, c.radius, c.width, c.color);
            break;
        case DrawCommand::Kind::Gradient:
            p.fillGradient(c.rect, c.radius, c.color, c.color2, c.direction);
            break;
        case DrawCommand::Kind::Line:
            p.line(c.from, c.to, c.width, c.color);
            break;
        case DrawCommand::Kind::Text:
            p.text(c.rect, c.text, c.style);
            break;
        case DrawCommand::Kind::Image:
            p.image(c.rect, c.picture, c.color);
            break;
    }
}

}  // namespace qv
