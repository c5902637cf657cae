/*
 * Runs 2D physics through whole scene frames and checks where bodies end up, what they hit and
 * what point queries find. The fixture attaches a physics world to a scene with a floor; tests add
 * balls or other shapes, then call run, which activates the scene on first use and steps it at 60
 * frames a second. Changes made to objects between runs must reach the physics world, and body
 * motion must come back as local positions and angles.
 */
#include <gtest/gtest.h>

#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"

namespace qv {
namespace {

// Keeps each collision start its object receives, in order, so a test can read the first impact
// after the run is over.
class Hits final : public Component {
public:
    std::vector<Collision> hits;
    void OnCollisionStart(const Collision& c) override { hits.push_back(c); }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        physics.attachTo(scene);
        root = &scene.addRoot("world");
        Object& floor = root->addChild("floor");
        floor.localPosition = {0, -5, 0};
        floor.layer = Layers::Bg;
        // The floor's top is at -5 + 0.5 = -4.5, so a ball of radius 0.5 rests with its centre at
        // -4.
        floor.add<BoxCollider2D>(physics).size = {20, 1};
    }
    Object& ball(const std::string& name, Vec2 at, float radius = 0.5f) {
        Object& b = root->addChild(name);
        b.tag = "Bubble";
        b.layer = Layers::Affected;
        b.localPosition = {at.x, at.y, 0};
        b.add<RigidBody2D>(physics);
        b.add<CircleCollider2D>(physics).radius = radius;
        return b;
    }
    // Activation waits for the first call, so a test can finish building its objects; later calls
    // just go on from the current state.
    void run(int frames) {
        if (!scene.activated()) scene.activate();
        for (int i = 0; i < frames; ++i) scene.frame(1 / 60.f);
    }
    // Declared before the scene and so destroyed after it: the scene's bodies and colliders were
    // created with this world.
    PhysicsWorld physics;
    Scene scene{"p"};
    Object* root = nullptr;
};

TEST_F(PhysicsTest, ABallFallsOntoTheFloorReportsTheImpactSpeedAndSettles) {
    Object& b = ball("b", {0, 3});
    auto& hits = b.add<Hits>();
    run(240);
    EXPECT_NEAR(b.worldPosition().y, -4.0f, 0.05f);  // resting on the floor's top at -4.5
    ASSERT_FALSE(hits.hits.empty());
    EXPECT_EQ(hits.hits[0].other->name, "floor");
    EXPECT_GT(hits.hits[0].speed, 2.f);  // fell 7 units: about 11 m/s on arrival
    EXPECT_LT(b.get<RigidBody2D>()->velocity().length(), 0.05f);
}

TEST_F(PhysicsTest, PointQueryFindsBallsBeforeTheBackground) {
    Object& bg = root->addChild("bg");
    bg.layer = Layers::Bg;
    bg.add<BoxCollider2D>(physics).size = {20, 20};
    // The background covers -10 to 10 on both axes, ball included. As a trigger it lets the ball
    // sit inside it, yet point queries still report it.
    bg.get<BoxCollider2D>()->isTrigger = true;
    Object& b = ball("b", {1, 0});
    b.get<RigidBody2D>()->gravityScale = 0;
    run(1);
    // The point is 0.22 from the ball's centre, inside both shapes, so the answer shows which one
    // is preferred.
    Collider2D* hit = physics.overlapPoint({1.2f, 0.1f});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(&hit->object(), &b);
    hit = physics.overlapPoint({-3, 3});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object().name, "bg");
    EXPECT_EQ(physics.overlapPoint({50, 50}), nullptr);

    b.get<CircleCollider2D>()->enabled = false;  // a disabled collider is never hit
    run(1);
    EXPECT_EQ(&physics.overlapPoint({1.2f, 0.1f})->object(), &bg);
    b.get<CircleCollider2D>()->enabled = true;
    b.setActive(false);  // nor an inactive object
    run(1);
    EXPECT_EQ(&physics.overlapPoint({1.2f, 0.1f})->object(), &bg);
}

TEST_F(PhysicsTest, LayerMatrixKinematicSwitchAndTeleports) {
    physics.setLayerCollision(Layers::Affected, Layers::Bg, false);
    Object& b = ball("b", {0, 0});
    // Had the floor stopped it, the ball would rest at -4; below -6 it must have passed through.
    run(120);
    EXPECT_LT(b.worldPosition().y, -6.f);  // fell through the floor

    physics.setLayerCollision(Layers::Affected, Layers::Bg, true);
    b.localPosition = {0, 2, 0};  // moved by code: the body follows
    // Kinematic, the ball must hang at 2 for half a second without gravity moving it. Switched
    // back, it falls and lands as usual, which also shows that the restored layer pair collides
    // again.
    b.get<RigidBody2D>()->setKinematic(true);
    run(30);
    EXPECT_NEAR(b.worldPosition().y, 2.f, 1e-4f);
    b.get<RigidBody2D>()->setKinematic(false);
    run(240);
    EXPECT_NEAR(b.worldPosition().y, -4.0f, 0.05f);
}

TEST_F(PhysicsTest, ColliderFollowsTheObjectsScale) {
    Object& b = ball("b", {0, 0});
    b.get<RigidBody2D>()->gravityScale = 0;
    run(1);
    // The point 0.7 lies outside the radius of 0.5 but inside the scaled one, 0.5 * 1.5 = 0.75.
    EXPECT_EQ(physics.overlapPoint({0.7f, 0}), nullptr);
    b.localScale = {1.5f, 1.5f, 1};
    run(1);
    EXPECT_NE(physics.overlapPoint({0.7f, 0}), nullptr);
}

TEST_F(PhysicsTest, AStaticShapeFollowsEveryMoveOfItsParentAndBack) {
    // A thin bar, 4 wide, under a frame that code moves, turns and puts back between frames.
    Object& frame = root->addChild("frame");
    Object& bar = frame.addChild("bar");
    // Centred 2 from the frame's origin, the bar spans 0 to 4 along the frame's x axis, so 3.5 is
    // near its far end. A quarter turn carries that end to (0, 3.5).
    bar.localPosition = {2, 0, 0};
    bar.add<BoxCollider2D>(physics).size = {4, 0.2f};
    struct Case {
        Vec3 at;
        float turn;
        Vec2 hit, miss;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, {3.5f, 0}, {0, 3.5f}},  {{0, 3, 0}, 0, {3.5f, 3}, {3.5f, 0}},  // moved up
        {{0, 0, 0}, 0, {3.5f, 0}, {3.5f, 3}},   // back where it was two frames ago
        {{0, 0, 0}, 90, {0, 3.5f}, {3.5f, 0}},  // turned a quarter about the frame's origin
        {{0, 0, 0}, 0, {3.5f, 0}, {0, 3.5f}},
    };
    // From the second case on, the miss point is where the previous case had its hit, so a shape
    // left at its old place fails the test.
    for (const Case& c : cases) {
        frame.localPosition = c.at;
        frame.localEuler.z = c.turn;
        run(1);
        SCOPED_TRACE(testing::Message() << "at " << c.at.y << " turned " << c.turn);
        ASSERT_NE(physics.overlapPoint(c.hit), nullptr);
        EXPECT_EQ(&physics.overlapPoint(c.hit)->object(), &bar);
        EXPECT_EQ(physics.overlapPoint(c.miss), nullptr);
    }
}

TEST_F(PhysicsTest, ABallUnderAMovedParentIsWrittenBackInItsParentsSpace) {
    Object& field = root->addChild("field");
    field.localPosition = {1, 2, 0};
    field.localScale = {2, 2, 1};
    Object& b = field.addChild("b");
    b.localPosition = {0, 1, 0};
    b.add<RigidBody2D>(physics).gravityScale = 0;
    b.add<CircleCollider2D>(physics);
    run(1);
    b.get<RigidBody2D>()->setVelocity({6, 0});  // world units a second: 3 local ones
    // Half a second at 6 is 3 world units, or 1.5 in a parent scaled by 2. The ball started at
    // world x 1, so it ends near 4.
    run(30);
    EXPECT_NEAR(b.localPosition.x, 1.5f, 0.02f);
    EXPECT_NEAR(b.worldPosition().x, 4.f, 0.04f);
    field.localPosition = {-3, 2, 0};  // the parent moves: the ball keeps its local place
    run(1);
    // Read after the frame, because the ball is still moving, by about 0.05 local units a frame.
    const float local = b.localPosition.x;
    EXPECT_NEAR(b.worldPosition().x, -3 + 2 * local, 1e-4f);
    EXPECT_NEAR(b.worldPosition().y, 4.f, 1e-4f);
}

TEST_F(PhysicsTest, PushEffectMovesOnlyItsLayer) {
    Object& near = ball("near", {1, 0});
    Object& other = ball("other", {-1, 0});
    // Both balls are 1 from the effector, well within its radius of 3, so only the layer mask can
    // spare this one.
    other.layer = Layers::Default;
    for (Object* o : {&near, &other}) o->get<RigidBody2D>()->gravityScale = 0;
    Object& push = root->addChild("push");
    auto& e = push.add<PointEffector2D>(physics);
    e.radius = 3;
    e.forceMagnitude = 100;
    e.layerMask = Layers::Mask(Layers::Affected);
    run(6);
    EXPECT_GT(near.get<RigidBody2D>()->velocity().x, 1.f);
    EXPECT_NEAR(other.get<RigidBody2D>()->velocity().x, 0.f, 1e-4f);
    push.setActive(false);
    const float before = near.get<RigidBody2D>()->velocity().x;
    run(6);
    EXPECT_NEAR(near.get<RigidBody2D>()->velocity().x, before, 0.05f);
}

TEST_F(PhysicsTest, RotationReadsContinuousDegrees) {
    Object& b = ball("b", {0, 0});
    auto* rb = b.get<RigidBody2D>();
    rb->gravityScale = 0;
    run(1);
    rb->setRotation(30);
    // No frame runs in between: setting the rotation shows on the object at once.
    EXPECT_FLOAT_EQ(b.localEuler.z, 30);
    rb->setAngularVelocity(360);
    // One second at 360 degrees takes 30 to just under 390; a wrapped angle would read about 30.
    run(60);
    // Angular drag slows it a little; what matters is that a full turn is not wrapped away.
    EXPECT_GT(rb->rotation(), 370);
    EXPECT_LT(rb->rotation(), 391);
}

}  // namespace
}  // namespace qv
