/*
 * Draws scenes into offscreen targets and reads pixels back to check shapes, colours,
 * transparency, draw order, text and line breaking. Canvas positions have their origin in the
 * centre with y up, while pixels count down from the top-left corner; Letterbox converts between
 * the two. The small fixture renders at a tenth of canvas size, the text tests at half and the
 * demo at full size, so the expected pixels can be worked out by hand. Text needs a FontSource,
 * which is handed to the target and, in some tests, to the scene's context as well.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Context.h"
#include "platform/core/Scene.h"
#include "platform/render/FontSource.h"
#include "platform/render/Letterbox.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutPanel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteRenderer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toggle.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kBlack{0, 0, 0, 1};

// Compares red, green and blue but not alpha. The default tolerance is about ten steps of an 8-bit
// channel, enough for rounding and blending.
bool near(Color a, Color b, float tol = 0.04f) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string describe(Color c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// A canvas rendered at a tenth of its size: 108 x 192 pixels, one pixel per 10 canvas units.
class OffscreenTest : public ::testing::Test {
protected:
    Scene scene{"render"};
    Object& canvas = scene.addRoot("Canvas");
    OffscreenTarget target{108, 192};

    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test draws into a target
        // that was not created.
        ASSERT_TRUE(target.ok()) << target.error();
        target.renderer.clearColor = kBlack;
    }
    // Returns the new object, so a caller can switch it off, turn it or reach its Image in the
    // same statement.
    Object& panel(Object& parent, const std::string& name, Vec2 at, Vec2 size, Color c) {
        Object& o = parent.addChild(name);
        o.setAnchoredPosition(at);
        o.size = size;
        o.add<Image>(Image::Shape::Rect, c);
        return o;
    }
    // Pixel under a canvas position.
    Color at(Vec2 canvasPos) {
        // At this size (-270, 0) becomes pixel (54 - 27, 96) = (27, 96). The cast drops fractions,
        // so probes should stay a pixel or more away from an edge.
        const Vec2 px = Letterbox::fit(target.width(), target.height()).canvasToTarget(canvasPos);
        return target.pixel(static_cast<int>(px.x), static_cast<int>(px.y));
    }
};

TEST_F(OffscreenTest, PngHasTheRequestedSizeAndTheDrawnColours) {
    panel(canvas, "left", {-270, 0}, {400, 400}, kRed);
    Object& ball = canvas.addChild("ball");
    ball.setAnchoredPosition({270, 480});
    ball.size = {300, 300};
    ball.add<Image>(Image::Shape::Circle, kBlue);

    const fs::path png = fs::path(QV_BINARY_DIR) / "render-test-colours.png";
    std::string error;
    // This call takes the scene and a size, not the fixture's target. Only the file's dimensions
    // are checked; the colours are read from the separate render below.
    ASSERT_TRUE(savePng(scene, png.string(), 108, 192, &error)) << error;
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 108);
    EXPECT_EQ(loaded->h, 192);
    SDL_FreeSurface(loaded);

    target.render(scene);
    EXPECT_TRUE(near(at({-270, 0}), kRed)) << describe(at({-270, 0}));
    // The panel reaches 200 above its centre, so 250 is 50 units clear of it, or five pixels.
    EXPECT_TRUE(near(at({-270, 250}), kBlack));  // above the panel
    // The circle's radius is 150. The corner probe below is 140 out on both axes, 198 from the
    // centre: inside the bounding box but outside the disc.
    EXPECT_TRUE(near(at({270, 480}), kBlue));
    // The circle's bounding box corner stays clear.
    EXPECT_TRUE(near(at({270 + 140, 480 + 140}), kBlack)) << describe(at({410, 620}));
}

TEST_F(OffscreenTest, CanvasIsLetterboxedInAWideTarget) {
    OffscreenTarget wide(400, 192);
    // The scene has nothing to draw, so the two colours alone tell the canvas area from the bars
    // beside it.
    wide.renderer.clearColor = kBlue;
    wide.renderer.barColor = kRed;
    wide.render(scene);
    // 192 px high -> the canvas is 108 px wide, centred: x 146..254.
    EXPECT_TRUE(near(wide.pixel(10, 96), kRed));
    EXPECT_TRUE(near(wide.pixel(390, 96), kRed));
    EXPECT_TRUE(near(wide.pixel(200, 96), kBlue));
    // Four pixels inside the canvas's left edge and near its top, which pins the boundary more
    // tightly than the centre does.
    EXPECT_TRUE(near(wide.pixel(150, 5), kBlue));
}

TEST_F(OffscreenTest, AlphaGroupsMultiplyAndIgnoreParentGroupsResets) {
    Object& outer = canvas.addChild("outer");
    // White panels on black make the red channel equal to the combined alpha: 0.5 here, 0.5 * 0.5
    // = 0.25 for the inner group.
    outer.add<AlphaGroup>().alpha = 0.5f;
    panel(outer, "half", {-270, 0}, {300, 300}, {1, 1, 1, 1});
    Object& inner = outer.addChild("inner");
    inner.add<AlphaGroup>().alpha = 0.5f;
    panel(inner, "quarter", {270, 0}, {300, 300}, {1, 1, 1, 1});
    Object& reset = outer.addChild("reset");
    auto& g = reset.add<AlphaGroup>();
    g.alpha = 1;
    // The panel below still sits under the outer group, yet must come out at full strength because
    // the chain of alphas restarts here.
    g.ignoreParentGroups = true;
    panel(reset, "full", {0, -600}, {300, 300}, {1, 1, 1, 1});

    target.render(scene);
    EXPECT_NEAR(at({-270, 0}).r, 0.5f, 0.02f);
    EXPECT_NEAR(at({270, 0}).r, 0.25f, 0.02f);
    EXPECT_NEAR(at({0, -600}).r, 1.f, 0.02f);
}

TEST_F(OffscreenTest, WorldRootIsDrawnThroughItsCameraBySortingOrder) {
    Object& world = scene.addRoot("World");
    auto& cam = world.add<Camera>();
    // The size is half the visible height, so 10 world units fill 1920 canvas units.
    cam.orthographicSize = 5;  // 192 canvas units per world unit
    cam.position = {1, 0};
    Object& a = world.addChild("a");
    a.localPosition = {3, 0, 0};
    auto& sa = a.add<SpriteRenderer>();
    sa.color = kRed;
    // Both sprites share one position and this one was added first, so only its order can put it
    // on top.
    sa.sortingOrder = 2;
    Object& b = world.addChild("b");
    b.localPosition = {3, 0, 0};
    auto& sb = b.add<SpriteRenderer>();
    sb.color = kBlue;
    // Two world units are 384 canvas units, so the blue sprite reaches 192 from its centre. The
    // probe 150 above the centre is still on it, and canvas x 0 is well past its left edge at 192.
    sb.size = {2, 2};

    target.render(scene);
    // World (3, 0) seen from (1, 0): canvas x = 2 * 192.
    EXPECT_TRUE(near(at({384, 0}), kRed)) << "the higher order draws on top although it comes first";
    EXPECT_TRUE(near(at({384, 150}), kBlue)) << "the larger blue sprite shows around the red one";
    EXPECT_TRUE(near(at({0, 0}), kBlack));
}

TEST_F(OffscreenTest, InactiveDisabledAndCollapsedElementsAreNotDrawn) {
    // Each panel is hidden in a different way: inactive object, disabled component, zero scale or
    // zero alpha. Their centres lie far apart, so a failing probe names the one that was drawn.
    panel(canvas, "inactive", {-300, 600}, {200, 200}, kRed).setActive(false);
    panel(canvas, "disabled", {300, 600}, {200, 200}, kRed).get<Image>()->enabled = false;
    Object& gone = panel(canvas, "gone", {0, 0}, {200, 200}, kRed);
    gone.localScale = {0, 1, 1};  // an element animated out by its x scale
    panel(canvas, "hidden", {0, -600}, {200, 200}, kRed).get<Image>()->color.a = 0;
    target.render(scene);
    for (Vec2 p : {Vec2{-300, 600}, Vec2{300, 600}, Vec2{0, 0}, Vec2{0, -600}})
        EXPECT_TRUE(near(at(p), kBlack)) << p.x << "," << p.y;
}

TEST_F(OffscreenTest, RotatedRectangleCoversItsDiagonalNotItsCorners) {
    Object& r = panel(canvas, "rot", {0, 0}, {600, 100}, kRed);
    // The half length is 300. The point (200, 200) is 283 along the turned axis, just inside the
    // end, while (280, 0) is 198 away from that axis, far beyond the half thickness of 50.
    r.localEuler.z = 45;
    target.render(scene);
    EXPECT_TRUE(near(at({200, 200}), kRed));
    EXPECT_TRUE(near(at({-200, -200}), kRed));
    EXPECT_TRUE(near(at({280, 0}), kBlack)) << "the unrotated box's end is empty";
}

TEST_F(OffscreenTest, VerticalGradientRunsTopToBottom) {
    // Index 0 on the returned pointer is a plain dereference: img refers to the panel's own image,
    // so the gradient set below is what gets rendered.
    auto& img = panel(canvas, "grad", {0, 0}, {1080, 1920}, kRed).get<Image>()[0];
    img.gradient = true;
    img.gradientColor = kBlue;
    target.render(scene);
    // Rows 2 and 189 of 192 are close to the ends of the gradient, and row 96 is halfway, where
    // red and blue should each be near 0.5.
    const Color top = target.pixel(54, 2), mid = target.pixel(54, 96), bottom = target.pixel(54, 189);
    EXPECT_GT(top.r, 0.9f);
    EXPECT_GT(bottom.b, 0.9f);
    EXPECT_NEAR(mid.r, 0.5f, 0.06f);
    EXPECT_NEAR(mid.b, 0.5f, 0.06f);
}

// Counts pixels brighter than the background in a canvas-unit box.
int litPixels(OffscreenTarget& t, const Rect& canvasBox) {
    const Letterbox lb = Letterbox::fit(t.width(), t.height());
    // Canvas y points up and pixel y down, so the box's top gives the smaller row and the loops
    // can count upwards.
    const Vec2 tl = lb.canvasToTarget({canvasBox.left(), canvasBox.top()});
    const Vec2 br = lb.canvasToTarget({canvasBox.right(), canvasBox.bottom()});
    int n = 0;
    // Only the red channel is tested, so the ink needs a fair amount of red and the background
    // little. The right and bottom edges are left out, so boxes that touch share no pixel.
    for (int y = static_cast<int>(tl.y); y < static_cast<int>(br.y); ++y)
        for (int x = static_cast<int>(tl.x); x < static_cast<int>(br.x); ++x)
            if (t.pixel(x, y).r > 0.3f) ++n;
    return n;
}

TEST(TextRender, GreekWithAccentsRendersInsideTheLabelBox) {
    FontSource fonts;
    // Without loaded fonts the glyph checks below would mean nothing, so the test stops here and
    // shows the loader's error.
    ASSERT_TRUE(fonts.ok()) << fonts.error();
    // Every Greek letter the word data uses, with tonos and dialytika, has a glyph in both faces.
    const std::u32string greek = U"αβγδεζηθικλμνξοπρσςτυφχψωάέήίόύώϊϋΐΰΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩΆΈΉΊΌΎΏ";
    // The string holds one code point per element, accents included, so each accented letter is
    // looked up as a single glyph in the regular and the bold face.
    for (bool bold : {false, true})
        for (char32_t ch : greek)
            EXPECT_TRUE(TTF_GlyphIsProvided32(fonts.font(bold, 40), static_cast<Uint32>(ch)))
                << "U+" << std::hex << static_cast<unsigned>(ch);

    Context ctx;
    // Fonts and context are declared before the scene and so outlive it. The target is given the
    // same fonts for drawing.
    ctx.fonts = &fonts;
    Scene scene("text", &ctx);
    Object& c = scene.addRoot("Canvas");
    Object& label = c.addChild("label");
    label.size = {800, 200};
    label.setAnchoredPosition({0, 400});
    label.add<Label>("Καλημέρα, ψυχή μου ΐ", 70).bold = true;

    OffscreenTarget target(540, 960, &fonts);
    target.renderer.clearColor = kBlack;
    target.render(scene);
    // At half scale the label's box is 400 by 100 pixels, so 800 lit ones are 2% of it. The second
    // box spans y -800 to 0, well below the label, which ends at 300.
    const int inside = litPixels(target, Rect::centered({0, 400}, {800, 200}));
    EXPECT_GT(inside, 800) << "text pixels inside the label";
    EXPECT_EQ(litPixels(target, Rect::centered({0, -400}, {1000, 800})), 0) << "nothing drawn far from the label";
}

TEST(TextRender, OutlineWidensTheGlyphs) {
    FontSource fonts;
    ASSERT_TRUE(fonts.ok());
    // Builds a new scene and target for each run, so nothing carries over and the flag is the only
    // difference between the two counts.
    auto lit = [&](bool outline) {
        Scene scene("text");
        Object& l = scene.addRoot("Canvas").addChild("l");
        l.size = {900, 300};
        auto& label = l.add<Label>("Ω", 200);
        label.outline = outline;
        // 12 canvas units are 6 pixels at this scale. White outline pixels count as lit, so a
        // wider glyph shows directly as a higher count.
        label.outlineWidth = 12;
        label.outlineColor = {1, 1, 1, 1};
        OffscreenTarget t(540, 960, &fonts);
        t.renderer.clearColor = kBlack;
        t.render(scene);
        return litPixels(t, Rect::centered({0, 0}, {900, 300}));
    };
    EXPECT_GT(lit(true), lit(false) + 200);
}

TEST(TextLayoutTest, WrapsAtSpacesWithinTheWidthAndBreaksLongWords) {
    FontSource fonts;
    ASSERT_TRUE(fonts.ok());
    const float width = 400;
    // The last argument switches wrapping on; the one before it is the width limit.
    const auto lines =
        TextLayout::breakLines(fonts, "Η γρήγορη καφέ αλεπού πηδάει πάνω από τον σκύλο", 40, false, width, true);
    ASSERT_GT(lines.size(), 1u);
    // Joining the lines with single spaces must give back the sentence, which shows that a break
    // uses up its space and that no word is lost or cut.
    std::string joined;
    for (const auto& l : lines) {
        EXPECT_LE(fonts.measure(l, 40, false).x, width) << l;
        joined += (joined.empty() ? "" : " ") + l;
    }
    EXPECT_EQ(joined, "Η γρήγορη καφέ αλεπού πηδάει πάνω από τον σκύλο");

    // A width of 0 sets no limit, so only the newlines break the text, and the blank line between
    // them is kept as an empty string.
    const auto forced = TextLayout::breakLines(fonts, "first\n\nthird", 40, false, 0, true);
    EXPECT_EQ(forced, (std::vector<std::string>{"first", "", "third"}));

    // One word wider than the line: cut between characters, never inside a UTF-8 sequence.
    const auto cut = TextLayout::breakLines(fonts, "καμηλοπάρδαλη", 40, false, 120, true);
    ASSERT_GT(cut.size(), 1u);
    std::string whole;
    for (const auto& l : cut) {
        EXPECT_LE(fonts.measure(l, 40, false).x, 120) << l;
        // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 for
        // them. These Greek letters take two bytes each, so a cut at the wrong byte would be
        // caught.
        EXPECT_NE(static_cast<unsigned char>(l[0]) & 0xC0, 0x80u) << "line starts mid-character";
        // Joined without a separator: a cut inside a word uses up no character.
        whole += l;
    }
    EXPECT_EQ(whole, "καμηλοπάρδαλη");

    // With wrapping off the text stays on one line although it is far wider than 50.
    EXPECT_EQ(TextLayout::breakLines(fonts, "no wrap here at all", 40, false, 50, false).size(), 1u);
}

// The interface parts together, drawn at full size: what lands at known pixels (the backdrop, the
// panel and its border, a ball of the world camera, the coin, the header's ink), and the picture
// written to the build dir as demo.png for a person to look at.
TEST(DemoScene, DrawsEachPartWhereItBelongs) {
    // Fonts come first, then the context that points to them, then the scene, so they are
    // destroyed in the reverse order.
    FontSource fonts;
    ASSERT_TRUE(fonts.ok());
    Context ctx;
    ctx.fonts = &fonts;
    Scene scene("demo", &ctx);

    Object& bg = scene.addRoot("Background");
    bg.size = {1080, 1920};
    auto& grad = bg.add<Image>(Image::Shape::Rect, Color::rgb(40, 60, 140));
    grad.gradient = true;
    grad.gradientColor = Color::rgb(16, 18, 40);

    Object& world = scene.addRoot("World");
    world.add<Camera>().orthographicSize = 5;
    const char* letters[] = {"ΚΑ", "ΛΗ", "wo", "rd"};
    const Color ballColors[] = {Color::rgb(240, 90, 90), Color::rgb(90, 200, 120), Color::rgb(250, 190, 60),
                                Color::rgb(90, 150, 250)};
    for (int i = 0; i < 4; ++i) {
        Object& ball = world.addChild("Ball" + std::to_string(i));
        // The first ball is at world (-1.8, -2.6), which is pixel (540 - 345.6, 960 + 499.2),
        // about (194, 1459). The probes for the ball's face and the gap are measured from there.
        ball.localPosition = {-1.8f + 1.2f * static_cast<float>(i), -2.6f + 0.3f * static_cast<float>(i % 2), 0};
        ball.localEuler.z = -15.f + 10.f * static_cast<float>(i);
        auto& s = ball.add<SpriteRenderer>();
        s.color = ballColors[i];
        s.size = {1.1f, 1.1f};
        s.outlineWidth = 0.06f;
        s.outlineColor = {1, 1, 1, 0.8f};
        // Under the world camera text is sized in world units: 0.45 comes to about 86 pixels.
        auto& l = ball.addChild("Label").add<Label>(letters[i], 0.45f);
        l.bold = true;
        l.outline = true;
        l.outlineWidth = 0.04f;
        // Above the ball's own sprite, which keeps its default order; otherwise the letters could
        // end up behind it.
        l.sortingOrder = 1;
    }

    Object& ui = scene.addRoot("Canvas");
    Object& popup = ui.addChild("Popup");
    popup.size = {860, 980};
    // The panel covers pixels x 110 to 970 and y 170 to 1150. Its border is 8 wide, so the probe
    // at x 113 falls on it.
    popup.setAnchoredPosition({0, 300});
    auto& panel = popup.add<Image>(Image::Shape::RoundedRect, Color::rgb(250, 246, 236), 48);
    panel.outlineWidth = 8;
    panel.outlineColor = Color::rgb(230, 150, 40);
    Object& list = popup.addChild("List");
    // Centred in the panel, the list covers x 160 to 920 and starts at y 210. The face probe at x
    // 130 lies between the border and the list.
    list.size = {760, 900};
    auto& layout = list.add<LayoutPanel>();
    // Children are stacked in the order they are added. The header starts at 210 + 30 = 240 and
    // ends at 350, the rows searched for ink below; the body follows 24 further down. Changing the
    // padding, the header's height or the list's size moves those rows.
    layout.spacing = 24;
    layout.paddingTop = 30;

    Object& header = list.addChild("Header");
    header.size = {760, 110};
    auto& h = header.add<Label>("Settings · Ρυθμίσεις", 64, Color::rgb(230, 120, 30));
    h.bold = true;
    h.outline = true;
    h.outlineColor = Color::rgb(90, 40, 0);
    Object& body = list.addChild("Body");
    body.size = {740, 170};
    body.add<Label>("Καλώς ήρθατε! Η μουσική και οι ήχοι ρυθμίζονται εδώ. Welcome back.", 38, Color::rgb(50, 50, 70));

    Object& slider = list.addChild("MusicSlider");
    slider.size = {600, 70};
    slider.add<Slider>().setValueWithoutNotify(0.7f);
    Object& toggleRow = list.addChild("NotifToggle");
    toggleRow.size = {160, 80};
    toggleRow.add<Toggle>().setIsOnWithoutNotify(true);
    Object& field = list.addChild("MessageField");
    field.size = {700, 100};
    auto& tf = field.add<TextField>();
    tf.placeholder = "Γράψτε το μήνυμά σας…";

    Object& button = list.addChild("ActionGeneric");
    button.size = {420, 130};
    auto& bimg = button.add<Image>(Image::Shape::RoundedRect, Color::rgb(90, 190, 90), 40);
    bimg.gradient = true;
    bimg.gradientColor = Color::rgb(40, 140, 60);
    button.add<Button>();
    auto& bl = button.addChild("Label").add<Label>("ΣΥΝΕΧΕΙΑ", 56);
    bl.bold = true;
    bl.outline = true;
    bl.outlineColor = Color::rgb(20, 70, 20);

    Object& coins = ui.addChild("Coins");
    coins.setAnchoredPosition({330, 860});
    coins.size = {340, 110};
    // The radius is half the height of 110, which makes the ends full half circles.
    coins.add<Image>(Image::Shape::RoundedRect, Color{0, 0, 0, 0.45f}, 55.f);
    Object& coin = coins.addChild("Coin");
    // The centre lands at canvas (330 - 115, 860), which is pixel (755, 100), the coin's probe.
    coin.setAnchoredPosition({-115, 0});
    coin.size = {80, 80};
    auto& ci = coin.add<Image>(Image::Shape::Circle, Color::rgb(255, 200, 40));
    ci.outlineWidth = 6;
    ci.outlineColor = Color::rgb(200, 130, 20);
    Object& count = coins.addChild("Count");
    // The number's box starts at -60, and the coin ends at -75, so the two never overlap.
    count.setAnchoredPosition({40, 0});
    count.size = {200, 100};
    auto& cl = count.add<Label>("1250", 56);
    cl.bold = true;
    cl.alignment = HAlign::Right;

    // Layout runs in the animation phase of a frame.
    scene.frame(1 / 60.f);

    OffscreenTarget target(1080, 1920, &fonts);
    ASSERT_TRUE(target.ok()) << target.error();
    target.render(scene);
    // Pixels, y down from the top-left corner; one pixel per canvas unit, 192 per world unit.
    const struct {
        const char* what;
        int x, y;
        Color expected;
        // Set per spot. The gap between the balls lies about seven tenths down the backdrop, where
        // the gradient has not reached its second colour yet, so it gets the widest one.
        float tolerance;
    } spots[] = {
        {"the backdrop's top, near its first colour", 20, 20, Color::rgb(40, 60, 140), 0.06f},
        {"the backdrop's bottom, near its second colour", 20, 1900, Color::rgb(16, 18, 40), 0.06f},
        {"the panel's face beside the list", 130, 660, Color::rgb(250, 246, 236), 0.02f},
        {"the panel's border", 113, 660, Color::rgb(230, 150, 40), 0.04f},
        {"the first ball's face, left of its label", 113, 1459, Color::rgb(240, 90, 90), 0.03f},
        {"between the balls, the backdrop", 194 + 115, 1459 - 130, Color::rgb(16, 18, 40), 0.12f},
        {"the coin", 755, 100, Color::rgb(255, 200, 40), 0.03f},
    };
    // These are non-fatal checks, so each wrong spot is reported and the picture is still written
    // at the end.
    for (const auto& s : spots)
        EXPECT_TRUE(near(target.pixel(s.x, s.y), s.expected, s.tolerance))
            << s.what << " at " << s.x << "," << s.y << ": " << describe(target.pixel(s.x, s.y));
    // The header's letters: pixels of its ink within its line of the list, and none beside it.
    const auto inkIn = [&](int x0, int x1, int y0, int y1) {
        // Each match adds 1, as a true bool converts to 1. The panel's border differs from the ink
        // by 30 steps of green, about 0.12, so a tolerance of 0.08 does not count it.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += near(target.pixel(x, y), Color::rgb(230, 120, 30), 0.08f);
        return n;
    };
    EXPECT_GT(inkIn(160, 920, 240, 350), 500);
    // This strip lies between the border, which ends at 118, and the list, which starts at 160, so
    // ink here would mean letters spilling out of their box.
    EXPECT_EQ(inkIn(120, 150, 240, 350), 0);

    const fs::path png = fs::path(QV_BINARY_DIR) / "demo.png";
    std::string error;
    ASSERT_TRUE(target.savePng(png.string(), &error)) << error;
}

}  // namespace
}  // namespace qv
