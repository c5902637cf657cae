/*
 * Keeps a Box2D world and the scene's objects in step. Each frame, step() pushes object poses to
 * the bodies, runs fixed sub-steps, writes the results back and only then hands out the contacts
 * that the listener queued. The component lists hold raw pointers, which the destructor clears in
 * the components so that none of them reaches a dead world. Parent matrices are cached in parents_
 * for one sync at a time and emptied at both ends, since objects may move in between.
 */
#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/RigidBody2D.h"

namespace qv {

namespace {
// Zero user data comes back as null, which callers must treat as a fixture without a collider.
Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
float speedOf(b2Body* b) { return b->GetLinearVelocity().Length(); }

/// Every fixture whose bounding box overlaps the box around `c` of half-size `half`.
std::vector<b2Fixture*> fixturesAround(const b2World& world, Vec2 c, float half) {
    struct Query final : b2QueryCallback {
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* f) override {
            found.push_back(f);
            // True keeps the query going; false would end it at the first fixture.
            return true;
        }
    } q;
    b2AABB box;
    box.lowerBound = b2Vec2(c.x - half, c.y - half);
    box.upperBound = b2Vec2(c.x + half, c.y + half);
    // Box2D compares its enlarged broad-phase boxes, so the results are candidates and callers
    // still need an exact test.
    world.QueryAABB(&q, box);
    return std::move(q.found);
}
}  // namespace

// The pointers may dangle by the time a record is delivered, so look them up in colliders_ before
// following them. `relative` is a's velocity minus b's.
struct ContactRecord {
    Collider2D* a;
    Collider2D* b;
    float speedA, speedB;
    Vec2 relative;
};

class PhysicsWorld::Listener final : public b2ContactListener {
public:
    std::vector<ContactRecord> started;
    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        // Speeds as the bodies arrive, before the solver separates them.
        const b2Vec2 rel = fa->GetBody()->GetLinearVelocity() - fb->GetBody()->GetLinearVelocity();
        started.push_back(
            {colliderOf(fa), colliderOf(fb), speedOf(fa->GetBody()), speedOf(fb->GetBody()), {rel.x, rel.y}});
    }
};

// Replaces Box2D's own category and mask test with the layer matrix. Box2D asks when a pair forms
// or is flagged for refiltering, so changing the matrix does not by itself end a contact that
// exists.
class PhysicsWorld::Filter final : public b2ContactFilter {
public:
    explicit Filter(const PhysicsWorld& w) : world(w) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        Collider2D* ca = colliderOf(a);
        Collider2D* cb = colliderOf(b);
        if (!ca || !cb) return true;
        return world.layersCollide(ca->object().layer, cb->object().layer);
    }
    const PhysicsWorld& world;
};

PhysicsWorld::PhysicsWorld(Vec2 gravity)
    : world_(std::make_unique<b2World>(b2Vec2(gravity.x, gravity.y))),
      listener_(std::make_unique<Listener>()),
      filter_(std::make_unique<Filter>(*this)) {
    // All bits set: every layer collides with every other until setLayerCollision clears a pair.
    matrix_.fill(~0u);
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(filter_.get());
}

PhysicsWorld::~PhysicsWorld() {
    // Components may outlive the world in teardown order; cut them loose first.
    for (Collider2D* c : colliders_) {
        c->fixture_ = nullptr;
        c->ownBody_ = nullptr;
        c->body_ = nullptr;
        c->world_ = nullptr;
    }
    for (RigidBody2D* rb : bodies_) {
        rb->body_ = nullptr;
        rb->world_ = nullptr;
    }
    for (PointEffector2D* e : effectors_) e->world_ = nullptr;
    // Members are destroyed in reverse order, filter_ and listener_ before world_, so the Box2D
    // world must let go of both first.
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
}

void PhysicsWorld::attachTo(Scene& scene) {
    // The lambda keeps `this`, so the scene must not run its physics phase once this world is
    // gone.
    scene.addSystem(Scene::Phase::Physics, [this](Scene&, float dt) { step(dt); });
}

// Writes both rows to keep the matrix symmetric: (3, 5, false) clears bit 5 of row 3 and bit 3 of
// row 5. Both layers must be 0 to 31, as they are used as index and shift.
void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (collide) {
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    } else {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    }
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    // A layer outside the matrix collides with everything.
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (matrix_[a] >> b) & 1u;
}

int PhysicsWorld::bodyCount() const { return world_->GetBodyCount(); }

void PhysicsWorld::add(Collider2D& c) {
    if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end()) colliders_.push_back(&c);
}
void PhysicsWorld::remove(Collider2D& c) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
}
void PhysicsWorld::add(RigidBody2D& rb) {
    if (std::find(bodies_.begin(), bodies_.end(), &rb) == bodies_.end()) bodies_.push_back(&rb);
}
void PhysicsWorld::forgetBody(b2Body* body) {
    for (Collider2D* c : colliders_)
        if (c->body_ == body) {
            c->fixture_ = nullptr;  // Box2D frees a body's fixtures with it
            c->body_ = nullptr;
            c->rigidBody_ = nullptr;
        }
}
void PhysicsWorld::remove(RigidBody2D& rb) {
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &rb), bodies_.end());
}
void PhysicsWorld::add(PointEffector2D& e) {
    if (std::find(effectors_.begin(), effectors_.end(), &e) == effectors_.end()) effectors_.push_back(&e);
}
void PhysicsWorld::remove(PointEffector2D& e) {
    effectors_.erase(std::remove(effectors_.begin(), effectors_.end(), &e), effectors_.end());
}

// The reference points into parents_, so it holds only until another parent is added or entries
// are erased.
const Affine& PhysicsWorld::parentMatrix(const Object& o) {
    static const Affine identity{};
    const Object* parent = o.parent();
    if (!parent) return identity;
    for (const CachedMatrix& m : parents_)
        if (m.parent == parent) return m.world;
    parents_.push_back({parent, parent->worldMatrix()});
    return parents_.back().world;
}

const PhysicsWorld::CachedMatrix& PhysicsWorld::invertedParent(const Object& o) {
    // Makes sure the entry exists, so the search below finds it.
    parentMatrix(o);
    CachedMatrix* entry = nullptr;
    for (CachedMatrix& m : parents_)
        if (m.parent == o.parent()) entry = &m;
    if (!entry->inverted) {
        entry->inverse = entry->world.inverse();
        entry->rotation = entry->world.rotationDegrees();
        entry->inverted = true;
    }
    return *entry;
}

Affine PhysicsWorld::worldMatrixOf(const Object& o) {
    return o.parent() ? parentMatrix(o) * o.localMatrix() : o.localMatrix();
}

// Walks up from each cached parent and drops the entry if it meets o. With o above B and B cached
// as a parent, B's matrix goes, while that of o's own parent stays.
void PhysicsWorld::movedObject(const Object& o) {
    std::erase_if(parents_, [&o](const CachedMatrix& m) {
        for (const Object* up = m.parent; up; up = up->parent())
            if (up == &o) return true;
        return false;
    });
}

void PhysicsWorld::syncBeforeStep() {
    // Nothing moves an object while this runs: parents' matrices hold throughout.
    parents_.clear();
    for (RigidBody2D* rb : bodies_) {
        rb->ensureBody();
        const bool on = rb->isActiveAndEnabled();
        if (rb->body_->IsEnabled() != on) rb->body_->SetEnabled(on);
        // A disabled body keeps its old synced pose, so a move made meanwhile shows up as a
        // difference once it is enabled again.
        if (!on) continue;
        Object& o = rb->object();
        const Affine& pm = parentMatrix(o);
        if (rb->showsWrittenPose(pm)) {
            // Where the last step (or a turn by the body) left it: nothing to teleport.
            rb->syncMatrix_ = rb->written_.world;
            rb->syncMatrixValid_ = true;
            continue;
        }
        const Affine m = pm * o.localMatrix();
        rb->syncMatrix_ = m;
        rb->syncMatrixValid_ = true;
        // The record no longer matches the object. Clearing it also makes syncAfterStep write the
        // pose back even if the body is asleep.
        rb->writtenValid_ = false;
        const Vec2 p{m.tx, m.ty};
        const float angle = m.rotationDegrees();
        // The tolerances absorb rounding from the trip through the parent's space, which would
        // otherwise teleport and wake resting bodies.
        const bool moved =
            std::abs(p.x - rb->syncedPosition_.x) > 1e-5f || std::abs(p.y - rb->syncedPosition_.y) > 1e-5f;
        const bool turned = std::abs(std::remainder(angle - rb->syncedAngle_, 360.f)) > 1e-3f;
        if (moved || turned) {
            // Moved by code (a spawn, an effect): teleport, keeping the body's continuous angle.
            const float current = rb->body_->GetAngle() * 180.f / b2_pi;
            // Takes the shortest turn from the unwrapped angle: a body at 725 whose object reads
            // 10 goes to 730, not back to 10.
            const float target = current + std::remainder(angle - current, 360.f);
            rb->body_->SetTransform(b2Vec2(p.x, p.y), target * b2_pi / 180.f);
            rb->body_->SetAwake(true);
            rb->syncedPosition_ = p;
            rb->syncedAngle_ = angle;
        }
    }
    // Colliders come after all bodies because syncMatrix_ is shared with those on the same object;
    // it is marked stale right after.
    for (Collider2D* c : colliders_) c->sync();
    for (RigidBody2D* rb : bodies_) rb->syncMatrixValid_ = false;
    parents_.clear();
}

void PhysicsWorld::syncAfterStep() {
    parents_.clear();
    for (RigidBody2D* rb : bodies_) {
        if (!rb->body_ || !rb->body_->IsEnabled() || rb->type_ == RigidBody2D::Type::Static) continue;
        // A sleeping body did not move; its object already shows where it is.
        if (!rb->body_->IsAwake() && rb->writtenValid_) continue;
        Object& o = rb->object();
        const b2Vec2 p = rb->body_->GetPosition();
        const float angle = rb->body_->GetAngle() * 180.f / b2_pi;
        // The body's pose in the parent's space.
        static const Affine identity{};
        // Taken anew for each body, as an earlier one in the list may have moved this object's
        // parent.
        const CachedMatrix* up = o.parent() ? &invertedParent(o) : nullptr;
        const Affine pm = up ? up->world : identity;
        const Vec2 local = up ? up->inverse.apply({p.x, p.y}) : Vec2{p.x, p.y};
        o.localPosition.x = local.x;
        o.localPosition.y = local.y;
        // Stays unwrapped: a body at 725 under a parent turned by 30 gives 695.
        o.localEuler.z = angle - (up ? up->rotation : identity.rotationDegrees());
        // What the object now says, as the next sync will read it (a turn compares modulo 360).
        rb->syncedPosition_ = {p.x, p.y};
        rb->syncedAngle_ = angle;
        rb->rememberPose(pm);
        movedObject(o);
    }
    parents_.clear();
}

void PhysicsWorld::dispatchContacts() {
    auto records = std::move(listener_->started);
    listener_->started.clear();
    // Compares addresses only, so it can be asked about a collider that has been destroyed.
    auto alive = [this](Collider2D* c) {
        return c && std::find(colliders_.begin(), colliders_.end(), c) != colliders_.end();
    };
    auto deliver = [](Collider2D* self, Collider2D* other, float speed, Vec2 rel) {
        Collision hit{&other->object(), speed, rel};
        // Copied first, because a hook that adds a component would upset iteration over the
        // object's own list.
        std::vector<Component*> targets;
        for (auto& comp : self->object().components()) targets.push_back(comp.get());
        for (Component* t : targets)
            if (t->isActiveAndEnabled()) t->OnCollisionStart(hit);
    };
    for (const ContactRecord& r : records) {
        if (!alive(r.a) || !alive(r.b)) continue;
        if (r.a->isTrigger || r.b->isTrigger) continue;
        deliver(r.a, r.b, r.speedA, r.relative);
        // Checked again since the first hook may have destroyed either collider. The sign flips so
        // that each side sees its own velocity minus the other's: 8 for a, -8 for b.
        if (alive(r.a) && alive(r.b)) deliver(r.b, r.a, r.speedB, Vec2{-r.relative.x, -r.relative.y});
    }
}

void PhysicsWorld::step(float dt) {
    syncBeforeStep();
    accumulator_ += dt;
    int steps = 0;
    // The small slack lets a frame of just one time step through despite rounding. At 1/60, a dt
    // of 0.01 runs nothing; the next 0.01 makes 0.02, runs one step and carries about 0.0033.
    while (accumulator_ + 1e-6f >= fixedTimeStep && steps < maxSubSteps) {
        // Applied again in each sub-step because Box2D clears forces after every Step.
        for (PointEffector2D* e : effectors_) {
            if (!e->isActiveAndEnabled()) continue;
            const Vec3 c = e->object().worldPosition();
            std::vector<b2Body*> pushed;
            for (b2Fixture* f : fixturesAround(*world_, c.xy(), e->radius)) {
                b2Body* b = f->GetBody();
                Collider2D* col = colliderOf(f);
                if (b->GetType() != b2_dynamicBody || !col) continue;
                if (!((e->layerMask >> col->object().layer) & 1u)) continue;
                // A body with several shapes in range is pushed once.
                if (std::find(pushed.begin(), pushed.end(), b) != pushed.end()) continue;
                b2Vec2 d = b->GetPosition() - b2Vec2(c.x, c.y);
                const float len = d.Length();
                // The query covered a square; this cuts it to a circle around the body's position.
                // With radius 2, an offset of (1.8, 1.8) is about 2.55 away and is left out.
                if (len > e->radius) continue;
                // A body at the very centre has no direction to normalise, so it is pushed up.
                if (len < 1e-4f)
                    d = b2Vec2(0, 1);
                else
                    d *= 1.f / len;
                b->ApplyForceToCenter(e->forceMagnitude * d, true);
                pushed.push_back(b);
            }
        }
        world_->Step(fixedTimeStep, velocityIterations, positionIterations);
        accumulator_ -= fixedTimeStep;
        ++steps;
    }
    if (steps == maxSubSteps) accumulator_ = 0;  // a long frame does not snowball
    // Poses are written before the hooks run, so hooks see final positions and what they move is
    // not overwritten.
    syncAfterStep();
    dispatchContacts();
}

// Tests the bodies where the last sync or step left them. Triggers can be hit too.
Collider2D* PhysicsWorld::overlapPoint(Vec2 pt, unsigned layerMask) const {
    Collider2D* best = nullptr;
    bool bestMoving = false;
    float bestDistance = 0;
    for (b2Fixture* f : fixturesAround(*world_, pt, 1e-3f)) {
        Collider2D* c = colliderOf(f);
        if (!c || !c->isActiveAndEnabled() || !f->GetBody()->IsEnabled()) continue;
        if (!((layerMask >> c->object().layer) & 1u)) continue;
        if (!f->TestPoint(b2Vec2(pt.x, pt.y))) continue;
        const bool moving = f->GetBody()->GetType() != b2_staticBody;
        const b2Vec2 centre = f->GetAABB(0).GetCenter();
        const float dist = (centre - b2Vec2(pt.x, pt.y)).Length();
        // A moving body 0.5 away beats a static one at 0.1; distance decides only between two of
        // the same sort, and a tie keeps the first found.
        if (!best || (moving && !bestMoving) || (moving == bestMoving && dist < bestDistance)) {
            best = c;
            bestMoving = moving;
            bestDistance = dist;
        }
    }
    return best;
}

}  // namespace qv
