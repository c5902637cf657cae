#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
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

constexpr int kW = 216, kH = 384;
constexpr int kTolerance = 3;

/// The kept picture on a software renderer of its own, beside a target that redraws in full.
struct Pair {
    OffscreenTarget full{kW, kH};
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SdlPainter painter{renderer, &OffscreenTarget::defaultFonts()};
    RetainedFrame kept{painter, SDL_PIXELFORMAT_RGBA32};
    Renderer colors;
    int worst = 0;

    ~Pair() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    /// Draws a frame both ways; the number of pixels where a channel differs by more than
    /// `tolerance` (layers blend once more than a full redraw, so they may round differently).
    int frame(const Scene& scene, bool* changed = nullptr, int tolerance = kTolerance) {
        full.render(scene);
        const bool c = kept.update(scene, colors, kW, kH);
        if (changed) *changed = c;
        // The software renderer's surface keeps its pixels: only what changed is copied.
        kept.copyToTarget(true);
        int differ = 0;
        for (int y = 0; y < kH; ++y) {
            const auto* a = full.pixels() + y * full.pitch();
            const auto* b = static_cast<const unsigned char*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < kW * 4; x += 4) {
                int most = 0;
                for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(int{a[x + k]} - int{b[x + k]}));
                differ += most > tolerance;
                worst = std::max(worst, most);
            }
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
    std::mt19937 rng(7);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (int i = 0; i < 24; ++i) {
        Object& o = canvas.addChild("Item" + std::to_string(i));
        o.setAnchoredPosition({uni(-500, 500), uni(-900, 900)});
        o.size = {uni(60, 300), uni(60, 300)};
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
                if (auto* l = o.get<Label>()) l->text = "changed " + std::to_string(f);
                if (auto* i = o.get<Image>()) i->color.a = uni(0, 1);
                break;
            case 4:
                o.setAsLastSibling();
                break;
            case 5:
                o.localScale = {uni(0.5f, 1.5f), uni(0.5f, 1.5f), 1};
                break;
        }
        EXPECT_EQ(pair.frame(scene), 0) << "frame " << f << ", worst " << pair.worst;
        EXPECT_LT(pair.kept.redrawnPixels(), static_cast<long long>(kW) * kH);
    }
}

/// A backdrop, a panel of many shapes over it and a ball that moves over them all.
struct Layered {
    Scene scene{"layered"};
    Object* ball = nullptr;
    std::vector<Image*> tiles;
    Object* under = nullptr;

    Layered() {
        Object& canvas = scene.addRoot("Canvas");
        Object& sky = canvas.addChild("Sky");
        sky.size = {1080, 1920};
        auto& g = sky.add<Image>(Image::Shape::Rect, Color{0.2f, 0.3f, 0.7f, 1});
        g.gradient = true;
        g.gradientColor = Color{0.9f, 0.6f, 0.4f, 1};
        under = &canvas.addChild("Under");
        under->size = {300, 300};
        under->add<Image>(Image::Shape::Circle, Color{1, 1, 0, 1});
        for (int i = 0; i < 12; ++i) {
            Object& t = canvas.addChild("Tile" + std::to_string(i));
            t.setAnchoredPosition(
                {-300.f + 200.f * static_cast<float>(i % 4), -400.f + 300.f * static_cast<float>(i / 4)});
            t.size = {160, 160};
            tiles.push_back(&t.add<Image>(Image::Shape::RoundedRect, Color{0.9f, 0.9f, 0.95f, 0.6f}));
        }
        Object& b = canvas.addChild("Ball");
        b.size = {120, 120};
        b.add<Image>(Image::Shape::Circle, Color{0.9f, 0.2f, 0.2f, 0.8f});
        ball = &b;
        scene.activate();
    }
};

TEST(RetainedFrameTest, LayersFollowEveryChangeToWhatTheyHold) {
    Layered s;
    Pair pair;
    // Still for a while: the backdrop and the panel go into layers while the ball moves.
    for (int f = 0; f < 40; ++f) {
        s.ball->setAnchoredPosition({-400.f + 20.f * static_cast<float>(f), 300.f - 15.f * static_cast<float>(f)});
        ASSERT_EQ(pair.frame(s.scene), 0) << "frame " << f << ", worst " << pair.worst;
    }
    EXPECT_GE(pair.kept.layers(), 1u);
    EXPECT_GE(pair.kept.layeredCommands(), 12u);
    EXPECT_LE(pair.kept.redrawnPixels(), kW * kH / 4) << "the moving ball redraws its own pixels only";

    // A change to a shape inside a layer, to the ordering, and to a shape beneath a layer: each
    // shows in the very next frame.
    const std::vector<std::function<void()>> changes{
        [&] { s.tiles[5]->color = Color{0.1f, 0.8f, 0.2f, 1}; },    [&] { s.tiles[2]->object().setActive(false); },
        [&] { s.under->setAnchoredPosition({200, 500}); },          [&] { s.tiles[7]->object().setAsLastSibling(); },
        [&] { s.tiles[0]->object().localScale = {1.4f, 1.4f, 1}; },
    };
    for (size_t c = 0; c < changes.size(); ++c) {
        changes[c]();
        bool changed = false;
        EXPECT_EQ(pair.frame(s.scene, &changed), 0) << "change " << c << ", worst " << pair.worst;
        EXPECT_TRUE(changed) << "change " << c;
        for (int f = 0; f < 30; ++f) ASSERT_EQ(pair.frame(s.scene), 0) << "change " << c << " frame " << f;
    }
}

TEST(RetainedFrameTest, LayersHoldAtMostThreePicturesWorthOfPixels) {
    // Eight stacked full-screen runs, each under a shape that changes every frame.
    Scene scene{"deep"};
    Object& canvas = scene.addRoot("Canvas");
    std::vector<Image*> blinkers;
    for (int g = 0; g < 8; ++g) {
        for (int k = 0; k < 5; ++k) {
            Object& o = canvas.addChild("Sheet" + std::to_string(g) + "_" + std::to_string(k));
            o.size = {1000.f - 40.f * static_cast<float>(k), 1800};
            o.add<Image>(Image::Shape::Rect,
                         Color{0.1f * static_cast<float>(g), 0.5f, 0.2f * static_cast<float>(k), 0.2f});
        }
        Object& b = canvas.addChild("Blinker" + std::to_string(g));
        b.setAnchoredPosition({-400.f + 100.f * static_cast<float>(g), 0});
        b.size = {60, 60};
        blinkers.push_back(&b.add<Image>(Image::Shape::Circle, Color{1, 1, 1, 1}));
    }
    scene.activate();
    Pair pair;
    for (int f = 0; f < 80; ++f) {
        for (Image* b : blinkers) b->color.g = static_cast<float>(f % 2);
        // Three translucent layers stacked round their blending three times over.
        ASSERT_EQ(pair.frame(scene, nullptr, kTolerance + 1), 0) << "frame " << f << ", worst " << pair.worst;
        EXPECT_LE(pair.kept.layeredPixels(), 3LL * kW * kH) << "frame " << f;
    }
    EXPECT_GE(pair.kept.layers(), 2u);
}

TEST(RetainedFrameTest, MovesTooSmallToSeeAreNotDrawnButAddUp) {
    Layered s;
    Pair pair;
    for (int f = 0; f < 5; ++f) pair.frame(s.scene);
    // A thousandth of a canvas unit a frame is far below a pixel: nothing to draw...
    Vec2 at = s.ball->anchoredPosition();
    bool changed = true;
    for (int f = 0; f < 3; ++f) {
        at.x += 0.001f;
        s.ball->setAnchoredPosition(at);
        EXPECT_EQ(pair.frame(s.scene, &changed), 0);
        EXPECT_FALSE(changed) << "frame " << f;
    }
    // ...but the moves add up against what was drawn, and a visible one is drawn.
    bool drawn = false;
    for (int f = 0; f < 200 && !drawn; ++f) {
        at.x += 0.01f;
        s.ball->setAnchoredPosition(at);
        EXPECT_EQ(pair.frame(s.scene, &drawn), 0);
    }
    EXPECT_TRUE(drawn) << "slow drift is drawn once it shows";
    // A faint shape may lag further behind before a pixel changes by a colour step: a tenth of
    // a pixel is nothing at 2 % opacity, two pixels are drawn.
    s.ball->get<Image>()->color.a = 0.02f;
    EXPECT_EQ(pair.frame(s.scene, &changed), 0);
    at.x += 0.5f;
    s.ball->setAnchoredPosition(at);
    EXPECT_EQ(pair.frame(s.scene, &changed), 0);
    EXPECT_FALSE(changed);
    at.x += 10;
    s.ball->setAnchoredPosition(at);
    EXPECT_EQ(pair.frame(s.scene, &changed), 0);
    EXPECT_TRUE(changed);
    // A change of colour too small for an 8-bit channel is not drawn; a real one is.
    s.tiles[3]->color.r += 0.0005f;
    EXPECT_EQ(pair.frame(s.scene, &changed), 0);
    EXPECT_FALSE(changed);
    s.tiles[3]->color.r -= 0.2f;
    EXPECT_EQ(pair.frame(s.scene, &changed), 0);
    EXPECT_TRUE(changed);
}

TEST(RetainedFrameTest, WhatAnOpaqueFillCoversIsNotNeededBeneathItYetItsEdgesStayRight) {
    // Balls that cross the edges of an opaque panel (a video's backdrop, off the canvas's middle),
    // one moving over it, and the panel itself moved and then made translucent.
    Scene scene{"covered"};
    Object& canvas = scene.addRoot("Canvas");
    Object& sky = canvas.addChild("Sky");
    sky.size = {1080, 1920};
    sky.add<Image>(Image::Shape::Rect, Color{0.3f, 0.6f, 0.9f, 1});
    std::vector<Object*> under;
    for (int i = 0; i < 6; ++i) {
        Object& b = canvas.addChild("Under" + std::to_string(i));
        b.size = {220, 220};
        b.add<Image>(Image::Shape::Circle, Color{0.9f, 0.3f + 0.1f * static_cast<float>(i), 0.2f, 0.9f});
        under.push_back(&b);
    }
    Object& panel = canvas.addChild("Backdrop");
    panel.setAnchoredPosition({60, -40});
    panel.size = {700, 1300};
    Image& face = panel.add<Image>(Image::Shape::Rect, Color{0.05f, 0.05f, 0.1f, 1});
    Object& over = canvas.addChild("Over");
    over.size = {160, 160};
    over.add<Image>(Image::Shape::Circle, Color{1, 1, 1, 0.8f});
    scene.activate();
    Pair pair;
    ASSERT_NE(pair.renderer, nullptr);
    for (int f = 0; f < 90; ++f) {
        const float t = static_cast<float>(f);
        for (size_t i = 0; i < under.size(); ++i)
            under[i]->setAnchoredPosition({-420.f + 14.f * t + 60.f * static_cast<float>(i), -700.f + 280.f * i});
        over.setAnchoredPosition({300.f - 9.f * t, 500.f - 11.f * t});
        if (f == 50) panel.setAnchoredPosition({-30, 20});
        if (f == 70) face.color.a = 0.6f;
        ASSERT_EQ(pair.frame(scene), 0) << "frame " << f << ", worst " << pair.worst;
    }
}

}  // namespace
}  // namespace qv
