/*
 * Checks that a picture kept between frames and partly redrawn matches a complete redraw pixel for
 * pixel. A helper draws each frame both ways and returns how many pixels differ. The test starts
 * with a first frame and an unchanged one, then makes random edits to a mixed scene, expecting no
 * differences and less than a full redraw each time.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/RetainedFrame.h"
#include "platform/render/SdlPainter.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace qv {
namespace {

// A fifth of the 1080 x 1920 canvas, with the same proportions, so there are no letterbox bars.
constexpr int kW = 216, kH = 384;

/// The kept picture on a software renderer of its own, beside a target that redraws in full.
struct Pair {
    OffscreenTarget full{kW, kH};
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SdlPainter painter{renderer, &OffscreenTarget::defaultFonts()};
    // Each member from surface down to here is built from the one before it, so their declaration
    // order matters.
    RetainedFrame kept{painter, SDL_PIXELFORMAT_RGBA32};
    // Left at its defaults, as is the renderer inside full; a colour set on just one of them would
    // make the pictures differ.
    Renderer colors;

    ~Pair() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    /// Draws a frame both ways; the number of pixels that differ.
    int frame(const Scene& scene, bool* changed = nullptr) {
        full.render(scene);
        const bool c = kept.update(scene, colors, kW, kH);
        if (changed) *changed = c;
        // The kept picture has to be copied out before the comparison, which reads the surface and
        // not the kept picture itself.
        kept.copyToTarget();
        int differ = 0;
        for (int y = 0; y < kH; ++y) {
            const auto* a = full.pixels() + y * full.pitch();
            const auto* b = static_cast<const unsigned char*>(surface->pixels) + y * surface->pitch;
            // Compares four bytes per pixel, alpha included, with no tolerance. Rows are stepped
            // by each side's own pitch, as the two may be padded differently.
            for (int x = 0; x < kW * 4; x += 4) differ += std::memcmp(a + x, b + x, 4) != 0;
        }
        return differ;
    }
};

TEST(RetainedFrameTest, ThePictureKeptEqualsAFullRedrawThroughRandomChanges) {
    Scene scene{"kept"};
    Object& canvas = scene.addRoot("Canvas");
    canvas.addChild("Sky").size = {1080, 1920};
    canvas.child(0)->add<Image>(Image::Shape::Rect, Color{0.3f, 0.6f, 0.9f, 1});
    std::vector<Object*> items;
    // The fixed seed repeats the same scene and edits on every run of a build, so a failing frame
    // number can be reproduced.
    std::mt19937 rng(7);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (int i = 0; i < 24; ++i) {
        Object& o = canvas.addChild("Item" + std::to_string(i));
        o.setAnchoredPosition({uni(-500, 500), uni(-900, 900)});
        o.size = {uni(60, 300), uni(60, 300)};
        // Every third item is a label and the others alternate between circles and rounded
        // rectangles. The separate remainders by 4 and 5 mix raised sorting orders and group alpha
        // into these kinds.
        if (i % 3 == 0) {
            o.add<Label>("word " + std::to_string(i), 48, Color{1, 1, 1, 1}).outline = i % 2 == 0;
        } else {
            auto& img = o.add<Image>(i % 3 == 1 ? Image::Shape::Circle : Image::Shape::RoundedRect,
                                     Color{uni(0, 1), uni(0, 1), uni(0, 1), uni(0.4f, 1)});
            img.sortingOrder = i % 4 == 0 ? 1 : 0;
        }
        if (i % 5 == 0) o.add<AlphaGroup>().alpha = 0.7f;
        items.push_back(&o);
    }
    scene.activate();
    Pair pair;
    ASSERT_TRUE(pair.full.ok());
    ASSERT_NE(pair.renderer, nullptr);

    bool changed = false;
    EXPECT_EQ(pair.frame(scene, &changed), 0);
    EXPECT_TRUE(changed);
    // There is no earlier picture to reuse, so the first frame draws all 216 * 384 = 82944 pixels.
    EXPECT_EQ(pair.kept.redrawnPixels(), static_cast<long long>(kW) * kH);
    EXPECT_EQ(pair.frame(scene, &changed), 0);
    EXPECT_FALSE(changed) << "a still scene needs no drawing";
    EXPECT_EQ(pair.kept.redrawnPixels(), 0);

    for (int f = 0; f < 60; ++f) {
        Object& o = *items[rng() % items.size()];
        switch (rng() % 6) {
            case 0:
                o.setAnchoredPosition(o.anchoredPosition() + Vec2{uni(-80, 80), uni(-80, 80)});
                break;
            case 1:
                o.localEuler.z += uni(-30, 30);
                break;
            case 2:
                o.setActive(!o.activeSelf());
                break;
            case 3:
                // An item has either a label or an image, and the lookup that finds nothing is
                // skipped.
                if (auto* l = o.get<Label>()) l->text = "changed " + std::to_string(f);
                if (auto* i = o.get<Image>()) i->color.a = uni(0, 1);
                break;
            case 4:
                // Changes the drawing order alone, so overlapping items have to be redrawn
                // although none has moved.
                o.setAsLastSibling();
                break;
            case 5:
                // Sets the scale instead of multiplying it, so repeated picks stay between 0.5 and
                // 1.5.
                o.localScale = {uni(0.5f, 1.5f), uni(0.5f, 1.5f), 1};
                break;
        }
        EXPECT_EQ(pair.frame(scene), 0) << "frame " << f;
        // Holds even when the pick is an inactive item and nothing visible changes. Without it,
        // redrawing everything on each frame would pass the test too.
        EXPECT_LT(pair.kept.redrawnPixels(), static_cast<long long>(kW) * kH);
    }
}

}  // namespace
}  // namespace qv
