#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

class b2World;
class b2Body;

namespace qv {

class Object;
class Scene;
class Collider2D;
class RigidBody2D;
class PointEffector2D;

/// The one 2D physics world of a scene, on Box2D. Colliders and bodies are components that
/// register here; the world keeps their Box2D bodies in step with the objects:
///   before a step, objects moved by code are teleported and enabled states follow activation;
///   after a step, moving bodies write their position and rotation back to their objects and
///   the collision-start hooks run (never inside Box2D's locked step).
class PhysicsWorld final {
public:
    explicit PhysicsWorld(Vec2 gravity = {0, -9.81f});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Runs `step` in the scene's physics phase.
    void attachTo(Scene& scene);
    /// Advances by dt in fixed sub-steps of `fixedTimeStep` (at most `maxSubSteps` a frame).
    void step(float dt);

    void setLayerCollision(int layerA, int layerB, bool collide);
    bool layersCollide(int layerA, int layerB) const;

    /// The collider under a world point (a zero-length ray): moving bodies win over static ones,
    /// then the one whose centre is closest. Inactive or disabled colliders are never hit.
    Collider2D* overlapPoint(Vec2 worldPoint, unsigned layerMask = ~0u) const;

    float fixedTimeStep = 1.f / 60.f;
    int maxSubSteps = 4;
    int velocityIterations = 8;
    int positionIterations = 3;

    b2World& box2d() { return *world_; }
    int bodyCount() const;

    // --- called by the components -------------------------------------------------------------
    void add(Collider2D& c);
    void remove(Collider2D& c);
    void add(RigidBody2D& rb);
    void remove(RigidBody2D& rb);
    /// A body is going away: colliders drop their shapes on it.
    void forgetBody(b2Body* body);
    void add(PointEffector2D& e);
    void remove(PointEffector2D& e);

private:
    friend class Collider2D;
    class Listener;
    class Filter;
    void syncBeforeStep();
    void syncAfterStep();
    void dispatchContacts();
    /// The world matrix of o's parent (identity for a root), computed once per sync: the bodies
    /// of a field mostly share one parent. Valid while no object is moved (see the syncs).
    const Affine& parentMatrix(const Object& o);
    /// o's world matrix, as o.worldMatrix() computes it, through the parent's cached one.
    Affine worldMatrixOf(const Object& o);
    /// An object was moved: cached matrices of it and of anything below it go.
    void movedObject(const Object& o);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    std::unique_ptr<Filter> filter_;
    std::vector<Collider2D*> colliders_;
    std::vector<RigidBody2D*> bodies_;
    std::vector<PointEffector2D*> effectors_;
    std::array<unsigned, 32> matrix_{};
    float accumulator_ = 0;
    struct CachedMatrix {
        const Object* parent;
        Affine world;
        /// Its inverse and turn, for writing bodies' poses back into the parent's space; made
        /// when first asked for.
        Affine inverse{};
        float rotation = 0;
        bool inverted = false;
    };
    /// The cached entry of o's parent (o must have one), its inverse and turn made.
    const CachedMatrix& invertedParent(const Object& o);
    std::vector<CachedMatrix> parents_;
};

}  // namespace qv
