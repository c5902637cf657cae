/*
 * Keeps each collider's Box2D fixture in step with its object. sync() chooses the body, either
 * that of a RigidBody2D on the same object or a static one the collider owns, moves the owned one
 * along with the object, and rebuilds the fixture when scale or density changes. Subclasses supply
 * makeFixture and area, which have to agree on the shape's size because density is derived from
 * the area. Cached matrices let an unchanged object skip most of the work.
 */
#include "platform/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"

namespace qv {

Collider2D::~Collider2D() {
    if (!world_) return;
    world_->remove(*this);
    // The fixture goes before the body: DestroyBody frees a body's fixtures itself, which would
    // leave fixture_ dangling.
    destroyFixture();
    destroyOwnBody();
}

void Collider2D::OnCreate() {
    if (world_) world_->add(*this);
}

// The values are stored for the next rebuild and also applied to a live fixture, so no rebuild is
// needed.
void Collider2D::setSurface(float f, float r) {
    friction = f;
    restitution = r;
    if (fixture_) {
        fixture_->SetFriction(f);
        fixture_->SetRestitution(r);
    }
}

// body_ must still be the body the fixture was made on, so this is called before body_ changes.
void Collider2D::destroyFixture() {
    if (fixture_ && body_ && world_) body_->DestroyFixture(fixture_);
    fixture_ = nullptr;
}

void Collider2D::destroyOwnBody() {
    if (ownBody_ && world_) world_->box2d().DestroyBody(ownBody_);
    if (body_ == ownBody_) body_ = nullptr;
    ownBody_ = nullptr;
}

void Collider2D::sync() {
    // The body found last time stays until it goes away (forgetBody clears it).
    RigidBody2D* rb = rigidBody_;
    // The component count at the last failed search is remembered: if it was 3 and is still 3, the
    // search is skipped; at 4 it runs again.
    if (!rb && noBodyAmong_ != object().components().size()) {
        // Components are only ever added: a search that found none holds until one is.
        rb = object().get<RigidBody2D>();
        if (!rb) noBodyAmong_ = object().components().size();
    }
    // A rigid body without a Box2D body counts as absent for this sync, so the collider stands on
    // its own static body until a later one.
    if (rb && !rb->body_) rb = nullptr;
    b2Body* target = nullptr;
    Affine world{};
    if (rb) {
        if (ownBody_) {
            destroyFixture();
            destroyOwnBody();
        }
        target = rb->body_;
    } else {
        if (!ownBody_) {
            b2BodyDef def;
            def.type = b2_staticBody;
            const Vec3 p = object().worldPosition();
            ownSyncedAngle_ = object().worldMatrix().rotationDegrees();
            def.position.Set(p.x, p.y);
            def.angle = ownSyncedAngle_ * b2_pi / 180.f;
            ownBody_ = world_->box2d().CreateBody(&def);
            ownSynced_ = p.xy();
            ownMatrixValid_ = false;
        }
        target = ownBody_;
        const bool on = object().activeInHierarchy();
        if (ownBody_->IsEnabled() != on) ownBody_->SetEnabled(on);
        world = world_->worldMatrixOf(object());
        // The last sync compared this very matrix and left the body on it (or close enough).
        if (!ownMatrixValid_ || !world.sameBits(ownMatrix_)) {
            const Vec2 p{world.tx, world.ty};
            const float angle = world.rotationDegrees();
            // Tiny differences are ignored. The comparison is with the last transform applied, not
            // the last one seen, so slow drift adds up until it passes the limit and the body is
            // moved.
            if (std::abs(p.x - ownSynced_.x) > 1e-5f || std::abs(p.y - ownSynced_.y) > 1e-5f ||
                std::abs(angle - ownSyncedAngle_) > 1e-3f) {
                ownBody_->SetTransform(b2Vec2(p.x, p.y), angle * b2_pi / 180.f);
                ownSynced_ = p;
                ownSyncedAngle_ = angle;
            }
            ownMatrix_ = world;
            ownMatrixValid_ = true;
        }
    }
    if (target != body_) {
        destroyFixture();
        body_ = target;
    }
    rigidBody_ = rb;

    const bool wanted = isActiveAndEnabled();
    if (!wanted) {
        destroyFixture();
        return;
    }
    // Shapes follow the world scale relative to the body (balls grow when selected).
    const Affine m = rb && rb->syncMatrixValid_ ? rb->syncMatrix_ : rb ? world_->worldMatrixOf(object()) : world;
    if (!scaleValid_ || !m.sameBits(scaleMatrix_)) {
        scaleMatrix_ = m;
        scale_ = {m.scaleX(), m.scaleY()};
        scaleValid_ = true;
    }
    const Vec2 scale = scale_;
    // Box2D computes mass as density times area, so dividing by the area gives the wanted mass:
    // mass 2 on a 2 x 2 box means density 0.5. The lower limit avoids dividing by zero. Static
    // bodies have no use for a density.
    const float density = rb ? rb->mass / std::max(1e-4f, area(scale)) : 0.f;
    // A fixture's shape is copied when it is created, so a new size needs a new fixture. The
    // tolerances keep rounding noise from causing a rebuild, which would also drop the current
    // contacts.
    const bool rebuild = !fixture_ || std::abs(scale.x - builtScale_.x) > 1e-4f ||
                         std::abs(scale.y - builtScale_.y) > 1e-4f || (rb && std::abs(density - builtDensity_) > 1e-3f);
    if (rebuild) {
        destroyFixture();
        makeFixture(*body_, scale, {offset.x * scale.x, offset.y * scale.y}, density);
        if (fixture_) {
            fixture_->SetFriction(friction);
            fixture_->SetRestitution(restitution);
            fixture_->SetSensor(isTrigger);
            fixture_->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
            if (rb) {
                // Keep the mass the body asked for whatever the shape's size.
                b2MassData md;
                body_->GetMassData(&md);
                md.mass = rb->mass;
                body_->SetMassData(&md);
            }
        }
        builtScale_ = scale;
        builtDensity_ = density;
    }
    // A changed layer changes what the shape may touch: existing contacts are filtered again.
    // (A shape built just now was filtered with its layer already.)
    const int layer = object().layer;
    if (fixture_ && (rebuild || layer != filteredLayer_)) {
        if (!rebuild) fixture_->Refilter();
        filteredLayer_ = layer;
    }
}

void CircleCollider2D::makeFixture(b2Body& body, Vec2 scale, Vec2 localOffset, float density) {
    b2CircleShape shape;
    // A Box2D circle cannot become an ellipse, so the larger axis decides: radius 0.5 at scale (2,
    // -3) gives 1.5. area() uses the same rule.
    shape.m_radius = radius * std::max(std::abs(scale.x), std::abs(scale.y));
    shape.m_p.Set(localOffset.x, localOffset.y);
    b2FixtureDef def;
    def.shape = &shape;
    def.density = density;
    fixtureSlot() = body.CreateFixture(&def);
}

float CircleCollider2D::area(Vec2 scale) const {
    const float r = radius * std::max(std::abs(scale.x), std::abs(scale.y));
    return b2_pi * r * r;
}

void BoxCollider2D::makeFixture(b2Body& body, Vec2 scale, Vec2 localOffset, float density) {
    b2PolygonShape shape;
    // SetAsBox takes half sizes: a size of 4 at scale -0.5 gives 1. Mirroring is removed by abs,
    // and the minimum keeps a flat box from becoming a degenerate polygon.
    shape.SetAsBox(std::max(1e-3f, size.x * std::abs(scale.x) / 2), std::max(1e-3f, size.y * std::abs(scale.y) / 2),
                   b2Vec2(localOffset.x, localOffset.y), 0);
    b2FixtureDef def;
    def.shape = &shape;
    def.density = density;
    fixtureSlot() = body.CreateFixture(&def);
}

float BoxCollider2D::area(Vec2 scale) const { return size.x * std::abs(scale.x) * size.y * std::abs(scale.y); }

// Leaves the world's list first, so the world does not keep a pointer to a destroyed effector.
PointEffector2D::~PointEffector2D() {
    if (world_) world_->remove(*this);
}
void PointEffector2D::OnCreate() {
    if (world_) world_->add(*this);
}

}  // namespace qv
