/*
 * Keeps a body's settings and forwards changes, forces and sleep requests to the physics world.
 * While m_State is set and a world is found, velocities are read from and written to that world.
 * Otherwise the two velocity members hold them, and RebuildBody gives them to a dynamic body when
 * it next builds it. Enabling registers the component with the world; disabling or destroying it
 * withdraws it.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {

QM_REGISTER_COMPONENT(Rigidbody);

namespace {
// Looked up on every call and null when no engine is current, so callers test it; the destructor
// may run after the engine has gone.
PhysicsWorld* World() { return Engine::HasCurrent() ? Engine::Current().FindModule<PhysicsWorld>() : nullptr; }
}  // namespace

Rigidbody::~Rigidbody() {
  if (m_State)
    if (PhysicsWorld* w = World()) w->RemoveBody(*this, true);
}

void Rigidbody::PropertiesChanged() {
  if (!m_State) return;
  if (PhysicsWorld* w = World()) w->BodyChanged(*this);
}

void Rigidbody::SetMass(float mass) {
  // The floor keeps the division in AddForce finite: 0, a negative mass or NaN (which fails the
  // comparison) all become 0.0001.
  m_Mass = mass > 1e-4f ? mass : 1e-4f;
  PropertiesChanged();
}
void Rigidbody::SetDrag(float drag) {
  m_Drag = drag > 0.0f ? drag : 0.0f;
  PropertiesChanged();
}
void Rigidbody::SetAngularDrag(float drag) {
  m_AngularDrag = drag > 0.0f ? drag : 0.0f;
  PropertiesChanged();
}
void Rigidbody::SetUseGravity(bool use) {
  // An unchanged value returns early, so the world isn't told of a change that did not happen.
  if (m_UseGravity == use) return;
  m_UseGravity = use;
  PropertiesChanged();
}
void Rigidbody::SetIsKinematic(bool kinematic) {
  if (m_IsKinematic == kinematic) return;
  m_IsKinematic = kinematic;
  PropertiesChanged();
}
void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  if (m_Constraints == c) return;
  m_Constraints = c;
  PropertiesChanged();
}

Vector3 Rigidbody::Velocity() const {
  PhysicsWorld* w = World();
  return (w && m_State) ? w->BodyVelocity(*this) : m_Velocity;
}
void Rigidbody::SetVelocity(const Vector3& v) {
  PhysicsWorld* w = World();
  if (w && m_State)
    w->SetBodyVelocity(*this, v);
  else if (!m_IsKinematic)
    m_Velocity = v;
}
Vector3 Rigidbody::AngularVelocity() const {
  PhysicsWorld* w = World();
  return (w && m_State) ? w->BodyAngularVelocity(*this) : m_AngularVelocity;
}
void Rigidbody::SetAngularVelocity(const Vector3& av) {
  PhysicsWorld* w = World();
  if (w && m_State)
    w->SetBodyAngularVelocity(*this, av);
  else if (!m_IsKinematic)
    m_AngularVelocity = av;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (m_IsKinematic) return;
  if (PhysicsWorld* w = World(); w && m_State) {
    w->AddBodyForce(*this, force, mode);
  } else if (mode == ForceMode::Impulse) {
    // An impulse changes velocity by force / mass: 10 N*s on 2 kg adds 5 m/s. Modes other than
    // these two leave the stored velocity alone.
    m_Velocity += force / m_Mass;
  } else if (mode == ForceMode::VelocityChange) {
    m_Velocity += force;
  }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (m_IsKinematic) return;
  // Unlike AddForce, nothing is stored without a world state: the torque is dropped in every mode.
  if (PhysicsWorld* w = World(); w && m_State) w->AddBodyTorque(*this, torque, mode);
}

Vector3 Rigidbody::Position() const { return GetTransform().Position(); }
Quaternion Rigidbody::Rotation() const { return GetTransform().Rotation(); }
void Rigidbody::MovePosition(const Vector3& position) { GetTransform().SetPosition(position); }
void Rigidbody::MoveRotation(const Quaternion& rotation) { GetTransform().SetRotation(rotation); }

void Rigidbody::Sleep() {
  if (PhysicsWorld* w = World(); w && m_State) w->SetBodySleeping(*this, true);
}
void Rigidbody::WakeUp() {
  if (PhysicsWorld* w = World(); w && m_State) w->SetBodySleeping(*this, false);
}
bool Rigidbody::IsSleeping() const {
  PhysicsWorld* w = World();
  return w && m_State && w->BodySleeping(*this);
}

void Rigidbody::Reflect(FieldVisitor& v) {
  v("mass", m_Mass);
  v("drag", m_Drag);
  v("angularDrag", m_AngularDrag);
  v("useGravity", m_UseGravity);
  v("isKinematic", m_IsKinematic);
  v("constraints", m_Constraints);
  // The stored velocity, which can differ from what Velocity() reads from the world.
  v("velocity", m_Velocity);
}

void Rigidbody::OnEnable() { Engine::Current().GetModule<PhysicsWorld>().AddBody(*this); }

void Rigidbody::OnDisable() {
  if (PhysicsWorld* w = World()) w->RemoveBody(*this);
}

}  // namespace engine
