/*
 * Turns a collision with a character-tagged object into a stun and an impulse for
 * HazardContact::Apply; other objects are ignored.
 */
#include "game/environment/ice/FruitBomb.h"

#include "engine/physics/Collision.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/character/HazardContact.h"

namespace Quillmarch::Environment {

QM_REGISTER_COMPONENT(FruitBomb);

void FruitBomb::Reflect(engine::FieldVisitor& v) {
  v("bounceForce", bounceForce);
  v("stunTime", stunTime);
}

engine::Vector3 FruitBomb::PushDirection(const engine::Vector3& contactPoint) const {
  engine::Vector3 d = contactPoint - GetTransform().Position();
  // Height is dropped before normalising, so the push keeps full length: an offset of (3, 2, 4)
  // gives (0.6, 0, 0.8), an impulse of (60, 0, 80) at bounceForce 100.
  d.y = 0.0f;
  return d.Normalized();
}

void FruitBomb::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.gameObject || !Character::HazardContact::IsCharacterTag(collision.gameObject->Tag())) return;
  engine::Vector3 impulse;
  if (collision.ContactCount() > 0) impulse = PushDirection(collision.GetContact(0).point) * bounceForce;
  Character::HazardContact::Apply(collision, stunTime, impulse);
}

}  // namespace Quillmarch::Environment
