#pragma once

#include <string>
#include <vector>

#include "platform/render/Painter.h"

namespace qv {

/// One painter call with the transform and alpha it was made under.
struct DrawCommand {
    enum class Kind : unsigned char {
        FillRoundedRect,
        StrokeRoundedRect,
        FillCircle,
        StrokeCircle,
        Gradient,
        Line,
        Text,
        Image
    };
    Kind kind = Kind::FillRoundedRect;
    GradientDirection direction = GradientDirection::Vertical;
    float alpha = 1;
    Affine transform{};
    /// The rectangle (or the text box); a circle's centre is rect.x/y and its radius `radius`.
    Rect rect{};
    float radius = 0;
    float width = 0;
    Color color{};
    Color color2{};
    /// A line's ends.
    Vec2 from{}, to{};
    std::string text;
    TextStyle style{};
    /// A picture's pixels stay where they are for the frame; a new picture has a new serial.
    PixelImage picture{};

    bool operator==(const DrawCommand& o) const;
};

/// A frame's drawing as a list of commands, made by drawing the scene into a RecordingPainter.
using DrawList = std::vector<DrawCommand>;

/// A painter that draws nothing and keeps every call, so a frame can be compared with the last
/// one before anything is rasterised. Text is measured with the real fonts.
class RecordingPainter final : public Painter {
public:
    RecordingPainter(DrawList& out, FontSource* fonts) : out_(out), fonts_(fonts) {}

    void fillRoundedRect(const Rect& r, float radius, Color c) override;
    void strokeRoundedRect(const Rect& r, float radius, float width, Color c) override;
    void fillCircle(Vec2 center, float radius, Color c) override;
    void strokeCircle(Vec2 center, float radius, float width, Color c) override;
    void fillGradient(const Rect& r, float radius, Color from, Color to, GradientDirection dir) override;
    void line(Vec2 a, Vec2 b, float width, Color c) override;
    void text(const Rect& box, std::string_view utf8, const TextStyle& style) override;
    void image(const Rect& r, const PixelImage& picture, Color c) override;
    FontSource* fonts() const override { return fonts_; }

    /// Replays a command on another painter, under its recorded transform and alpha.
    static void play(const DrawCommand& c, Painter& painter);

private:
    DrawCommand& add(DrawCommand::Kind kind);
    DrawList& out_;
    FontSource* fonts_;
};

}  // namespace qv
