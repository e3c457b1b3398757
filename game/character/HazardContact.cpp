/*
 * Applies a hazard's damage, stun and push to the character behind a collision. The tag is tested
 * on the collider that was hit, but the effects go to the object that owns the body, if there is
 * one.
 */
#include "game/character/HazardContact.h"

#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/character/IDamageable.h"
#include "game/character/IStunable.h"

namespace Quillmarch::Character {

bool HazardContact::IsCharacterTag(const std::string& tag) { return tag == "Character" || tag == "Player"; }

bool HazardContact::Apply(const engine::Collision& collision, float stunTime, const engine::Vector3& impulse) {
  if (!collision.gameObject || !IsCharacterTag(collision.gameObject->Tag())) return false;
  engine::Rigidbody* body = collision.rigidbody;
  engine::GameObject& target = body ? body->GetGameObject() : *collision.gameObject;
  // Each call may change the world (a revival, a destroy at frame end); look the next one up afresh.
  if (auto* damageable = target.GetComponent<IDamageable>()) {
    // Without contact points the target's own position stands in.
    engine::Vector3 point = collision.ContactCount() > 0 ? collision.GetContact(0).point : target.GetTransform().Position();
    damageable->DamageTaking(point);
  }
  if (auto* stunable = target.GetComponent<IStunable>()) stunable->StunTaking(stunTime);
  // Comes last, so a velocity set inside the calls above does not overwrite the push.
  if (body && impulse.SqrMagnitude() > 0.0f) body->AddForce(impulse, engine::ForceMode::Impulse);
  // True means the tag matched, even if nothing took effect.
  return true;
}

}  // namespace Quillmarch::Character
