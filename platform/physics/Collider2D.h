#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class b2Body;
class b2Fixture;

namespace qv {

class PhysicsWorld;
class RigidBody2D;

/// A shape on its object's body (or, without a RigidBody2D on the object, on a static body of
/// its own). Its size follows the object's world scale.
class Collider2D : public Component {
public:
    explicit Collider2D(PhysicsWorld& world) : world_(&world) {}
    ~Collider2D() override;
    void OnCreate() override;

    Vec2 offset{};
    float friction = 0.4f;
    float restitution = 0.2f;
    bool isTrigger = false;
    /// Sets friction and restitution, on the shape too if it is built already.
    void setSurface(float friction, float restitution);

    PhysicsWorld& world() const { return *world_; }
    /// The body this shape is attached to (a RigidBody2D's, or its own static one).
    b2Body* body() const { return body_; }
    RigidBody2D* rigidBody() const { return rigidBody_; }

protected:
    /// Size of the shape for a world scale (x, y).
    virtual void makeFixture(b2Body& body, Vec2 scale, Vec2 localOffset, float density) = 0;
    virtual float area(Vec2 scale) const = 0;

private:
    friend class PhysicsWorld;
    friend class RigidBody2D;
    void sync();
    void destroyFixture();
    void destroyOwnBody();

    PhysicsWorld* world_;
    RigidBody2D* rigidBody_ = nullptr;
    /// How many components the object had when it was last found to have no rigid body.
    size_t noBodyAmong_ = 0;
    b2Body* body_ = nullptr;
    b2Body* ownBody_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    Vec2 builtScale_{};
    float builtDensity_ = 0;
    Vec2 ownSynced_{};
    float ownSyncedAngle_ = 0;
    int filteredLayer_ = -1;
    /// The own body's world matrix at the last sync: while the object shows the same one, its
    /// position and angle are what they were then, and the body already follows them.
    Affine ownMatrix_{};
    bool ownMatrixValid_ = false;
    /// The matrix the shape's scale was last read from, and that scale.
    Affine scaleMatrix_{};
    Vec2 scale_{};
    bool scaleValid_ = false;

protected:
    b2Fixture*& fixtureSlot() { return fixture_; }
};

class CircleCollider2D final : public Collider2D {
public:
    using Collider2D::Collider2D;
    float radius = 0.5f;

protected:
    void makeFixture(b2Body& body, Vec2 scale, Vec2 localOffset, float density) override;
    float area(Vec2 scale) const override;
};

class BoxCollider2D final : public Collider2D {
public:
    using Collider2D::Collider2D;
    Vec2 size{1, 1};

protected:
    void makeFixture(b2Body& body, Vec2 scale, Vec2 localOffset, float density) override;
    float area(Vec2 scale) const override;
};

/// While active, pushes the moving bodies of the masked layers within `radius` away from its
/// object's position with a force of `forceMagnitude` (newtons).
class PointEffector2D final : public Component {
public:
    explicit PointEffector2D(PhysicsWorld& world) : world_(&world) {}
    ~PointEffector2D() override;
    void OnCreate() override;
    float radius = 2;
    float forceMagnitude = 50;
    unsigned layerMask = ~0u;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_;
};

}  // namespace qv
