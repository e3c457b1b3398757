// The calls a Rigidbody or Collider makes on its own state in the world.
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Null means no physics state yet or a static collider. The body link is read only after Sync,
// because a pending change may attach the collider to another body.
Rigidbody* PhysicsWorld::AttachedBody(const Collider& c) const {
  ColliderState* s = c.PhysicsState();
  if (!s) return nullptr;
  m_Impl->Sync();
  return s->body ? s->body->owner : nullptr;
}

// On false, min and max are left as the caller passed them.
bool PhysicsWorld::ColliderBounds(const Collider& c, Vector3& min, Vector3& max) {
  m_Impl->Sync();
  ColliderState* s = c.PhysicsState();
  if (!s || !s->shape) return false;
  btTransform pose;
  // Static colliders and triggers have a collision object of their own. A body's solid has none,
  // so its pose is the body's pose combined with its place in the body.
  if (s->object)
    pose = s->object->getWorldTransform();
  else if (s->body && s->body->body)
    pose = s->body->body->getWorldTransform() * s->localToBody;
  else
    return false;
  btVector3 lo, hi;
  s->shape->getAabb(pose, lo, hi);
  min = FromBt(lo);
  max = FromBt(hi);
  return true;
}

// Sync runs before the state is read, so a body enabled since the last step is already found.
// Callers take null as the sign to use the velocities stored on the component.
btRigidBody* PhysicsWorld::Impl::LiveBody(const Rigidbody& rb) {
  Sync();
  BodyState* s = rb.PhysicsState();
  return (s && s->body && s->inWorld) ? s->body.get() : nullptr;
}

namespace {
// Bullet keeps inverse inertia, with zero for an axis that cannot turn. Such an axis stays zero
// here instead of dividing by zero: (0.5, 0, 0.25) gives (2, 0, 4).
btVector3 InertiaOf(const btRigidBody& b) {
  btVector3 inv = b.getInvInertiaDiagLocal();
  return {inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0, inv.z() > 0 ? 1 / inv.z() : 0};
}
}  // namespace

// Const does not mean passive: LiveBody syncs first, so even a read can change the structure of
// the world.
Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& rb) const {
  if (btRigidBody* b = m_Impl->LiveBody(rb)) return FromBt(b->getLinearVelocity());
  return rb.PendingVelocity();
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, const Vector3& v) {
  if (rb.IsKinematic()) return;  // a kinematic body's velocity comes from its motion
  if (btRigidBody* b = m_Impl->LiveBody(rb)) {
    // The factor removes motion along frozen axes: with (1, 0, 1), a request of (2, 3, 4) becomes
    // (2, 0, 4).
    b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
    // Setting zero must not wake a sleeping body.
    if (v.SqrMagnitude() > 0.0f) b->activate(true);
    return;
  }
  // Both velocities are stored together, so the angular one is handed back unchanged.
  rb.StoreVelocities(v, rb.PendingAngularVelocity());
}

Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody& rb) const {
  if (btRigidBody* b = m_Impl->LiveBody(rb)) return FromBt(b->getAngularVelocity());
  return rb.PendingAngularVelocity();
}

void PhysicsWorld::SetBodyAngularVelocity(Rigidbody& rb, const Vector3& w) {
  if (rb.IsKinematic()) return;
  if (btRigidBody* b = m_Impl->LiveBody(rb)) {
    b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
    if (w.SqrMagnitude() > 0.0f) b->activate(true);
    return;
  }
  rb.StoreVelocities(rb.PendingVelocity(), w);
}

void PhysicsWorld::AddBodyForce(Rigidbody& rb, const Vector3& force, ForceMode mode) {
  if (rb.IsKinematic()) return;
  btRigidBody* b = m_Impl->LiveBody(rb);
  if (!b) {
    // Out of the world: impulses and velocity changes go to the starting velocity;
    // continuous forces need a step and are dropped.
    if (mode == ForceMode::Impulse) rb.StoreVelocities(rb.PendingVelocity() + force / std::max(rb.Mass(), 1e-4f), rb.PendingAngularVelocity());
    if (mode == ForceMode::VelocityChange) rb.StoreVelocities(rb.PendingVelocity() + force, rb.PendingAngularVelocity());
    return;
  }
  btVector3 v = ToBt(force);
  // A sleeping body would not be moved by a force, so it is woken first, even when the force is
  // zero.
  b->activate(true);
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(v); break;
    // Bullet divides forces by mass, so multiplying first cancels that: an acceleration of 3 at
    // mass 2 goes in as a force of 6.
    case ForceMode::Acceleration: b->applyCentralForce(v * std::max(rb.Mass(), 1e-4f)); break;
    case ForceMode::Impulse: b->applyCentralImpulse(v); break;
    // Bullet's force and impulse calls apply the linear factor themselves; setting a velocity does
    // not, so it is applied here.
    case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + v * b->getLinearFactor()); break;
  }
}

void PhysicsWorld::AddBodyTorque(Rigidbody& rb, const Vector3& torque, ForceMode mode) {
  if (rb.IsKinematic()) return;
  btRigidBody* b = m_Impl->LiveBody(rb);
  if (!b) {
    // Out of the world: as for forces, but the inertia is not known yet, so an impulse is
    // taken per unit of mass.
    if (mode == ForceMode::Impulse)
      rb.StoreVelocities(rb.PendingVelocity(), rb.PendingAngularVelocity() + torque / std::max(rb.Mass(), 1e-4f));
    if (mode == ForceMode::VelocityChange) rb.StoreVelocities(rb.PendingVelocity(), rb.PendingAngularVelocity() + torque);
    return;
  }
  btVector3 v = ToBt(torque);
  b->activate(true);
  switch (mode) {
    case ForceMode::Force: b->applyTorque(v); break;
    case ForceMode::Acceleration: b->applyTorque(v * InertiaOf(*b)); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(v); break;
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + v * b->getAngularFactor()); break;
  }
}

void PhysicsWorld::SetBodySleeping(Rigidbody& rb, bool sleep) {
  btRigidBody* b = m_Impl->LiveBody(rb);
  // Out of the world the request is dropped, not remembered for when the body joins.
  if (!b || rb.IsKinematic()) return;
  if (sleep) {
    // Velocities are cleared first, or the body would resume its old motion on waking.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
  } else {
    b->activate(true);
  }
}

bool PhysicsWorld::BodySleeping(const Rigidbody& rb) const {
  btRigidBody* b = m_Impl->LiveBody(rb);
  // A body that is merely ready to sleep still counts as awake, and one that is kinematic or out
  // of the world is never reported as sleeping.
  return b && !rb.IsKinematic() && !b->isActive();
}

}  // namespace engine
