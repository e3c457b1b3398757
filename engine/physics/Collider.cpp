/*
 * Connects a collider to the physics world: enabling adds it, disabling or destruction removes it.
 * Setters store their value, then ShapeChanged() passes the change on. Edits and queries reach the
 * world only while m_State is set.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
PhysicsWorld* World() { return Engine::HasCurrent() ? Engine::Current().FindModule<PhysicsWorld>() : nullptr; }
}  // namespace

Collider::~Collider() {
  // The derived part is already gone here, so RemoveCollider() must not call ShapeDesc().
  if (m_State)
    if (PhysicsWorld* w = World()) w->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (m_IsTrigger == trigger) return;
  m_IsTrigger = trigger;
  ShapeChanged();
}

void Collider::SetFriction(float friction) {
  m_Friction = friction < 0.0f ? 0.0f : friction;
  ShapeChanged();
}

void Collider::SetBounciness(float bounciness) {
  // 1.4 is stored as 1, -0.2 as 0.
  m_Bounciness = bounciness < 0.0f ? 0.0f : (bounciness > 1.0f ? 1.0f : bounciness);
  ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
  PhysicsWorld* w = World();
  return (w && m_State) ? w->AttachedBody(*this) : nullptr;
}

bool Collider::GetBounds(Vector3& min, Vector3& max) const {
  PhysicsWorld* w = World();
  // Without a world or a state, min and max stay untouched.
  return w && m_State && w->ColliderBounds(*this, min, max);
}

void Collider::ShapeChanged() {
  if (!m_State) return;
  if (PhysicsWorld* w = World()) w->ColliderChanged(*this);
}

void Collider::Reflect(FieldVisitor& v) {
  v("isTrigger", m_IsTrigger);
  v("friction", m_Friction);
  v("bounciness", m_Bounciness);
}

void Collider::OnEnable() { Engine::Current().GetModule<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDisable() {
  if (PhysicsWorld* w = World()) w->RemoveCollider(*this);
}

}  // namespace engine
