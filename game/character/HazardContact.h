#pragma once
// The one way a hazard acts on a character it hits. An obstacle calls it from its own
// collision callback:
//
//   void OnCollisionEnter(const engine::Collision& c) override {
//     Quillmarch::Character::HazardContact::Apply(c, stunTime, pushDirection * force);
//   }
//
// Only colliders tagged "Character" or "Player" count. The character is the object of the
// other collider's body (the root of a character, whichever of its colliders was hit):
//   1. IDamageable -> DamageTaking(first contact point);
//   2. IStunable   -> StunTaking(stunTime);
//   3. the impulse is added to the other body.
#include <string>

#include "engine/math/Vector3.h"

namespace engine {
struct Collision;
class GameObject;
}  // namespace engine

namespace Quillmarch::Character {

class HazardContact {
 public:
  /// True when a collider carrying `tag` is one that hazards act on.
  static bool IsCharacterTag(const std::string& tag);
  /// Runs the protocol for one collision; `impulse` in world space, N*s (zero: no push).
  /// Returns false, doing nothing, when the other collider is not a character's.
  static bool Apply(const engine::Collision& collision, float stunTime, const engine::Vector3& impulse);
};

}  // namespace Quillmarch::Character
