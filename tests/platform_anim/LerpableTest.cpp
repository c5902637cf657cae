#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/anim/Lerpable.h"
#include "platform/core/Scene.h"
#include "platform/ui/AlphaGroup.h"

namespace qv {
namespace {

constexpr float kDt = 1 / 60.f;

class LerpableTest : public ::testing::Test {
protected:
    // The tween is configured before the scene creates it, as the scene assembly does.
    Lerpable& make(bool withGroup = false) {
        Object& o = scene.roots()[0]->addChild("tweened");
        element = &o;
        if (withGroup) group = &o.add<AlphaGroup>();
        return o.add<Lerpable>();
    }
    // One frame as the menu driver runs it: the scene's frame, then the tween's CustomUpdate.
    void step(Lerpable& l, int n = 1) {
        for (int i = 0; i < n; ++i) {
            scene.frame(kDt);
            l.CustomUpdate();
        }
    }
    Scene scene{"Tween"};
    Object& root = scene.addRoot("root");
    Object* element = nullptr;
    AlphaGroup* group = nullptr;
};

TEST_F(LerpableTest, SmoothedMoveClosesATwelfthPerFrameAndTurnsBackWithinTwentyUnits) {
    Lerpable& bounce = make();
    Lerpable& once = make();
    for (Lerpable* l : {&bounce, &once}) {
        l->moveLerp = true;
        l->movementSpeed = 5;
        l->movementB = {100, 0};
    }
    once.movementPingPong = false;
    scene.activate();
    auto stepBoth = [&] {
        scene.frame(kDt);
        bounce.CustomUpdate();
        once.CustomUpdate();
    };

    float expected = 0;
    for (int frame = 1; frame <= 18; ++frame) {
        stepBoth();
        expected += (100 - expected) / 12;
        ASSERT_NEAR(bounce.object().localPosition.x, expected, 1e-3f) << "frame " << frame;
    }
    EXPECT_GT(100 - expected, 20.f);
    EXPECT_TRUE(once.moveLerp);
    stepBoth();  // frame 19: within 20 units of B
    const float arrivedAt = bounce.object().localPosition.x;
    EXPECT_LT(100 - arrivedAt, 20.f);
    EXPECT_EQ(once.object().localPosition.x, arrivedAt);
    EXPECT_FALSE(once.moveLerp);
    stepBoth();
    EXPECT_TRUE(bounce.moveLerp);
    EXPECT_NEAR(bounce.object().localPosition.x, arrivedAt - arrivedAt / 12, 1e-3f);  // heading for A
    EXPECT_EQ(once.object().localPosition.x, arrivedAt);                              // stopped short of B
}

TEST_F(LerpableTest, LinearAlphaLegsLastOneOverSpeedAndPingPongBack) {
    Lerpable& l = make(/*withGroup=*/true);
    group->alpha = 0;
    l.cgLerp = true;
    l.cgLinear = true;
    l.cgSpeed = 2;
    l.cgA = 0;
    l.cgB = 1;
    scene.activate();

    step(l, 15);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
    step(l, 15);  // 0.5 s: the leg ends at 1
    EXPECT_NEAR(group->alpha, 1.f, 1e-4f);
    step(l);
    EXPECT_NEAR(group->alpha, 1 - 2 * kDt, 1e-4f);  // the way back has begun
    step(l, 14);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
    step(l, 15);
    EXPECT_NEAR(group->alpha, 0.f, 1e-4f);
    step(l);
    EXPECT_NEAR(group->alpha, 2 * kDt, 1e-4f);
    EXPECT_TRUE(l.cgLerp);
}

TEST_F(LerpableTest, RotationToMinusThirtyArrivesAtThreeThirty) {
    // Linear: the leg ends on -30, which the engine reports as 330.
    Lerpable& linear = make();
    linear.rotateLerp = true;
    linear.rotationLinear = true;
    linear.rotationSpeed = 1;
    linear.rotationB = -30;
    linear.rotationPingPong = false;

    // Smoothed: steps are taken from the reported angle; it stops once within 2 of 330.
    Lerpable& smoothed = make();
    Object& turned = *element;
    turned.localEuler.z = -20;  // reported as 340
    smoothed.rotateLerp = true;
    smoothed.rotationSpeed = 0.5f;  // 1/120 of the way per frame
    smoothed.rotationB = -30;
    smoothed.rotationPingPong = false;
    scene.activate();

    step(smoothed, 2);
    EXPECT_TRUE(smoothed.rotateLerp);
    EXPECT_GT(std::abs(turned.localEuler.z - 330.f), 2.f);
    step(smoothed);
    EXPECT_FALSE(smoothed.rotateLerp);
    EXPECT_NEAR(turned.localEuler.z, 330.f, 2.f);

    step(linear, 59);
    EXPECT_TRUE(linear.rotateLerp);
    step(linear);
    EXPECT_FALSE(linear.rotateLerp);
    EXPECT_NEAR(linear.object().localEuler.z, -30.f, 1e-3f);
}

TEST_F(LerpableTest, OffScreenRepeatJumpsBackToAAndRunsAgain) {
    Lerpable& l = make();
    l.moveLerp = true;
    l.offScreenRepeat = true;
    l.movementSpeed = 5;
    l.movementA = {0, -50};
    l.movementB = {100, -50};
    element->setAnchoredPosition(l.movementA);
    scene.activate();

    std::vector<int> backAtA;
    for (int frame = 1; frame <= 60; ++frame) {
        step(l);
        if (element->anchoredPosition() == l.movementA) backAtA.push_back(frame);
        if (frame == 20) {
            EXPECT_NEAR(element->localPosition.x, 100.f / 12, 1e-3f);  // towards B again
        }
    }
    // 19 frames from A until within 20 units of B, every lap.
    EXPECT_EQ(backAtA, (std::vector<int>{19, 38, 57}));
    EXPECT_TRUE(l.moveLerp);
}

TEST_F(LerpableTest, SpeedZeroNeverMovesNorArrives) {
    Lerpable& l = make(/*withGroup=*/true);
    group->alpha = 0.3f;
    element->localScale = {2, 2, 2};
    l.moveLerp = l.scaleLerp = l.cgLerp = l.rotateLerp = true;
    l.movementB = {100, 0};
    l.scaleB = {1, 1, 1};
    l.cgB = 1;
    l.cgLinear = true;  // linear: progress stays 0, so the alpha sits at the leg start A
    l.cgA = 0.3f;
    l.rotationB = 90;
    l.rotationLinear = true;
    scene.activate();
    step(l, 600);
    EXPECT_TRUE(l.moveLerp && l.scaleLerp && l.cgLerp && l.rotateLerp);
    EXPECT_EQ(element->anchoredPosition(), (Vec2{0, 0}));
    EXPECT_EQ(element->localScale, (Vec3{2, 2, 2}));
    EXPECT_FLOAT_EQ(group->alpha, 0.3f);
    EXPECT_EQ(element->localEuler.z, 0.f);
}

TEST_F(LerpableTest, AChannelSwitchedOnAgainContinuesItsLeg) {
    Lerpable& l = make();
    l.scaleLerp = true;
    l.scaleLinear = true;
    l.scaleSpeed = 2;
    l.scaleA = {1, 1, 1};
    l.scaleB = {2, 2, 2};
    scene.activate();
    step(l, 30);  // leg A -> B done, turned towards A
    step(l, 15);  // half way back
    EXPECT_NEAR(element->localScale.x, 1.5f, 1e-4f);

    l.scaleLerp = false;
    step(l, 20);
    EXPECT_NEAR(element->localScale.x, 1.5f, 1e-4f);  // frozen where it was

    l.scaleLerp = true;
    step(l);
    // Still heading for A, from the same progress: not a fresh A -> B leg.
    EXPECT_NEAR(element->localScale.x, 1.5f - 2 * kDt, 1e-4f);
    step(l, 14);
    EXPECT_NEAR(element->localScale.x, 1.f, 1e-4f);
    step(l);
    EXPECT_GT(element->localScale.x, 1.f);
}

TEST_F(LerpableTest, CreationTakesTheFirstLegButLeavesTheElementAlone) {
    Lerpable& l = make(/*withGroup=*/true);
    group->alpha = 0.7f;
    element->setAnchoredPosition({5, 6});
    element->localScale = {3, 3, 3};
    l.movementA = {1, 1};
    l.movementB = {9, 9};
    l.scaleB = {0.5f, 0.5f, 0.5f};
    l.cgA = 0;
    l.cgB = 1;
    scene.activate();
    EXPECT_EQ(element->anchoredPosition(), (Vec2{5, 6}));
    EXPECT_EQ(element->localScale, (Vec3{3, 3, 3}));
    EXPECT_EQ(group->alpha, 0.7f);

    // A smoothed channel started later runs from where the element is towards B.
    l.moveLerp = true;
    l.movementSpeed = 6;  // a tenth per frame
    step(l);
    EXPECT_NEAR(element->localPosition.x, 5 + (9 - 5) / 10.f, 1e-4f);
}

TEST_F(LerpableTest, WithoutAnAlphaGroupTheAlphaChannelDoesNothing) {
    Lerpable& l = make();
    l.cgLerp = true;
    l.cgSpeed = 1;
    l.cgB = 1;
    l.scaleLerp = true;
    l.scaleSpeed = 6;
    l.scaleB = {2, 2, 2};
    scene.activate();
    step(l, 3);
    EXPECT_TRUE(l.cgLerp);
    EXPECT_GT(element->localScale.x, 1.f);  // the other channels still run
}

}  // namespace
}  // namespace qv
