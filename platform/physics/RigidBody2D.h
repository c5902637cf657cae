#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class b2Body;

namespace qv {

class PhysicsWorld;

/// A moving body. Colliders on the same object become its shapes.
class RigidBody2D final : public Component {
public:
    enum class Type { Dynamic, Kinematic, Static };
    explicit RigidBody2D(PhysicsWorld& world) : world_(&world) {}
    ~RigidBody2D() override;

    void OnCreate() override;

    float mass = 1;  // kg; shapes get the density that gives this mass
    float gravityScale = 1;
    float linearDrag = 0;
    float angularDrag = 0.05f;

    Type type() const { return type_; }
    void setType(Type t);
    bool isKinematic() const { return type_ == Type::Kinematic; }
    void setKinematic(bool k) { setType(k ? Type::Kinematic : Type::Dynamic); }

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second
    void setAngularVelocity(float degreesPerSecond);
    /// Body rotation in degrees, not wrapped (a body turned twice reads 720).
    float rotation() const;
    void setRotation(float degrees);
    void addForce(Vec2 f);
    /// Sets linearDrag and angularDrag, on the body too if it exists already.
    void setDrag(float linear, float angular);

    b2Body* body() const { return body_; }
    PhysicsWorld& world() const { return *world_; }

private:
    friend class PhysicsWorld;
    friend class Collider2D;
    void ensureBody();
    void destroyBody();

    PhysicsWorld* world_;
    b2Body* body_ = nullptr;
    Type type_ = Type::Dynamic;
    float pendingRotation_ = 0;
    Vec2 syncedPosition_{};
    float syncedAngle_ = 0;
    /// The object's world matrix as read at the start of this step's sync, shared with the
    /// colliders on the same object (valid only during PhysicsWorld::syncBeforeStep).
    Affine syncMatrix_{};
    bool syncMatrixValid_ = false;

    /// The pose the physics last wrote to the object (local position, angle and scale under a
    /// parent world matrix) and the world matrix that makes. While the object still shows exactly
    /// that pose, the next sync takes the matrix from here instead of recomputing it.
    struct WrittenPose {
        Vec3 position{};
        float angle = 0;
        Vec3 scale{};
        Affine parent{};
        Affine world{};
    };
    /// Records the object's current local pose as written, under `parentMatrix`; only for an
    /// unturned, unmirrored parent, where the body's own rotation gives the local one.
    void rememberPose(const Affine& parentMatrix);
    bool showsWrittenPose(const Affine& parentMatrix) const;
    WrittenPose written_{};
    bool writtenValid_ = false;
};

}  // namespace qv
