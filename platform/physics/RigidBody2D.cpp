/*
 * Ties one Box2D body to its object, turning the component's degrees into Box2D's radians and
 * back. The body is made on creation or at the next sync, from the fields as they are then. The
 * synced pose and the written pose tell PhysicsWorld whether code has moved the object since, so
 * whatever changes the body's transform here must keep both up to date.
 */
#include "platform/physics/RigidBody2D.h"

#include <box2d/box2d.h>

#include "platform/core/Object.h"
#include "platform/physics/PhysicsWorld.h"

namespace qv {

namespace {
b2BodyType toBox2d(RigidBody2D::Type t) {
    switch (t) {
        case RigidBody2D::Type::Kinematic:
            return b2_kinematicBody;
        case RigidBody2D::Type::Static:
            return b2_staticBody;
        case RigidBody2D::Type::Dynamic:
            break;
    }
    return b2_dynamicBody;
}
constexpr float kDeg = 180.f / b2_pi;
}  // namespace

RigidBody2D::~RigidBody2D() {
    // A null world has already taken the body with it.
    if (world_) {
        world_->remove(*this);
        destroyBody();
    }
}

void RigidBody2D::OnCreate() {
    if (!world_) return;
    world_->add(*this);
    ensureBody();
}

void RigidBody2D::ensureBody() {
    if (body_ || !world_) return;
    b2BodyDef def;
    def.type = toBox2d(type_);
    const Vec3 p = object().worldPosition();
    const float angle = object().worldMatrix().rotationDegrees();
    def.position.Set(p.x, p.y);
    def.angle = angle / kDeg;
    def.gravityScale = gravityScale;
    def.linearDamping = linearDrag;
    def.angularDamping = angularDrag;
    def.enabled = isActiveAndEnabled();
    body_ = world_->box2d().CreateBody(&def);
    // Recorded so that the first sync does not take the starting pose for a teleport.
    syncedPosition_ = p.xy();
    syncedAngle_ = angle;
}

void RigidBody2D::destroyBody() {
    if (body_ && world_) {
        // Must come first: DestroyBody frees the fixtures that colliders still point to.
        world_->forgetBody(body_);
        world_->box2d().DestroyBody(body_);
    }
    body_ = nullptr;
}

void RigidBody2D::setType(Type t) {
    type_ = t;
    if (body_) {
        body_->SetType(toBox2d(t));
        // Forces and damping do not slow a kinematic body, so leftover velocity would carry it on
        // forever.
        if (t == Type::Kinematic) {
            body_->SetLinearVelocity(b2Vec2(0, 0));
            body_->SetAngularVelocity(0);
        }
    }
}

Vec2 RigidBody2D::velocity() const {
    if (!body_) return {};
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}
void RigidBody2D::setVelocity(Vec2 v) {
    if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}
float RigidBody2D::angularVelocity() const { return body_ ? body_->GetAngularVelocity() * kDeg : 0.f; }
void RigidBody2D::setAngularVelocity(float d) {
    if (body_) body_->SetAngularVelocity(d / kDeg);
}
float RigidBody2D::rotation() const { return body_ ? body_->GetAngle() * kDeg : object().localEuler.z; }
void RigidBody2D::setRotation(float degrees) {
    if (body_) {
        const Affine pm = object().parent() ? object().parent()->worldMatrix() : Affine{};
        // Asked before localEuler changes, or the pose would no longer match.
        const bool untouched = showsWrittenPose(pm);
        body_->SetTransform(body_->GetPosition(), degrees / kDeg);
        // Keep the object in step so the next sync does not read this as a teleport.
        object().localEuler.z = degrees - pm.rotationDegrees();
        syncedAngle_ = degrees;  // the next sync compares turns modulo 360
        // If code had also moved the object, recording the pose now would hide that move from the
        // next sync.
        if (untouched)
            rememberPose(pm);
        else
            writtenValid_ = false;
    } else {
        object().localEuler.z = degrees;
    }
}

namespace {
// Exact on purpose: a tiny difference only costs a recomputation.
bool sameMatrix(const Affine& p, const Affine& q) {
    return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty;
}
}  // namespace

// Call it after the local pose is written, since it reads that back. Other parents leave the
// record invalid, and the next sync computes the matrix in full.
void RigidBody2D::rememberPose(const Affine& pm) {
    writtenValid_ = body_ && pm.b == 0 && pm.c == 0 && pm.a > 0 && pm.d > 0;
    if (!writtenValid_) return;
    const Object& o = object();
    const b2Rot& q = body_->GetTransform().q;
    // Reuses the body's sine and cosine: 90 degrees with scale (2, 1) gives 0, 2, -1, 0.
    const Affine local{q.c * o.localScale.x, q.s * o.localScale.x, -q.s * o.localScale.y,
                       q.c * o.localScale.y, o.localPosition.x,    o.localPosition.y};
    written_ = {o.localPosition, o.localEuler.z, o.localScale, pm, pm * local};
}

// The parent's matrix is compared too, because moving a parent moves the object without touching
// its local pose.
bool RigidBody2D::showsWrittenPose(const Affine& pm) const {
    const Object& o = object();
    return writtenValid_ && o.localPosition == written_.position && o.localEuler.z == written_.angle &&
           o.localScale == written_.scale && sameMatrix(pm, written_.parent);
}

void RigidBody2D::setDrag(float linear, float angular) {
    linearDrag = linear;
    angularDrag = angular;
    if (body_) {
        body_->SetLinearDamping(linear);
        body_->SetAngularDamping(angular);
    }
}

void RigidBody2D::addForce(Vec2 f) {
    // Wakes the body. The force lasts for one sub-step, so a steady push needs repeated calls.
    if (body_) body_->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
}

}  // namespace qv
