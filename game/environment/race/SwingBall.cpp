/*
 * Swings a rigidbody back and forth between two tracked angles and knocks characters along its
 * forward axis. FixedUpdate feeds the physics time step to Swing, which moves the angle, reverses
 * at the ends and turns the body. Collisions use the ball's current axes to choose the push side.
 */
#include "game/environment/race/SwingBall.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/character/HazardContact.h"

namespace Quillmarch::Environment {

QM_REGISTER_COMPONENT(SwingBall);

void SwingBall::Reflect(engine::FieldVisitor& v) {
  v("rotateSpeed", rotateSpeed);
  v("minAngle", minAngle);
  v("maxAngle", maxAngle);
  v("currentAngle", currentAngle);
  v("bounceForce", bounceForce);
  v("stunTime", stunTime);
}

void SwingBall::Start() {
  m_Rigidbody = GetComponent<engine::Rigidbody>();
  if (!m_Rigidbody) engine::Log::Error("Rigidbody component is missing!");
}

void SwingBall::FixedUpdate() {
  if (!m_Rigidbody) return;
  Swing(engine::Engine::Current().GetClock().FixedDeltaTime());
}

void SwingBall::Swing(float dt) {
  const float step = rotateSpeed * dt;
  currentAngle = std::clamp(currentAngle + step, minAngle, maxAngle);
  // The exact comparison works because clamp returns the bound itself when the angle reaches or
  // passes it: 44 plus 2 gives exactly 45, and the speed turns from 100 to -100. The step was
  // computed before the flip, so this turn still goes the old way.
  if (currentAngle == maxAngle || currentAngle == minAngle) rotateSpeed = -rotateSpeed;
  if (m_Rigidbody)
    m_Rigidbody->MoveRotation(m_Rigidbody->Rotation() * engine::Quaternion::AngleAxis(step, engine::Vector3::Right()));
}

engine::Vector3 SwingBall::PushDirection(const engine::Vector3& contactPoint) const {
  const engine::Transform& t = GetTransform();
  engine::Vector3 toContact = contactPoint - t.Position();
  // Flattening the offset keeps the contact's height from influencing the side test below.
  toContact.y = 0.0f;
  toContact = toContact.Normalized();
  return engine::Vector3::Dot(toContact, t.Right()) > 0.0f ? t.Forward() : -t.Forward();
}

void SwingBall::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.gameObject || !Character::HazardContact::IsCharacterTag(collision.gameObject->Tag())) return;
  engine::Vector3 impulse;
  // The push has a fixed strength; neither the ball's speed nor its swing direction enters into
  // it.
  if (collision.ContactCount() > 0) impulse = PushDirection(collision.GetContact(0).point) * bounceForce;
  Character::HazardContact::Apply(collision, stunTime, impulse);
}

}  // namespace Quillmarch::Environment
