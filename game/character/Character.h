#pragma once
// The base of the player's controller: the physics body, horizontal move and jump
// velocities, facing and the reaction to a hit. A character is a hierarchy: the root
// carries the body and the controller; "CharacterModel" the visible model, which turns to
// face the movement; "CharacterModel/ColliderCheck" the sensor set.
#include <string>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/character/IDamageable.h"

namespace engine {
class Rigidbody;
}

namespace Quillmarch::Character {

class CharacterColliderCheck;
class CharacterModelController;

class Character : public engine::Component, public IDamageable {
 public:
  /// The hit effect's template resource ("Effects/CharacterHit"); empty: no effect.
  std::string damageParticleSys;

  engine::Rigidbody* rb() const { return m_Rb.Get(); }
  CharacterColliderCheck* colliderCheck() const { return m_ColliderCheck.Get(); }
  CharacterModelController* modelCtrl() const { return m_ModelCtrl.Get(); }
  /// Forward vector of the model's transform (world space).
  engine::Vector3 FaceDirection() const;

  /// Body velocity to (x, current y, z), then the model turns to face the horizontal
  /// motion (no turn below a squared speed of 0.01). No body: nothing.
  virtual void SetMoveVelocity(float xVelocity, float zVelocity);
  /// Vertical velocity; with a "Ground" object against the front sensor it is 1.5 times
  /// as strong and the stick is muted for 0.3 s, so the character climbs the ledge.
  virtual void SetJumpVelocity(float yVelocity);
  /// Hit voice and the hit effect at `hitPosition`.
  void DamageTaking(engine::Vector3 hitPosition) override;

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;

 protected:
  engine::Ref<CharacterModelController> m_ModelCtrl;

 private:
  engine::Ref<engine::Rigidbody> m_Rb;
  engine::Ref<CharacterColliderCheck> m_ColliderCheck;
};

}  // namespace Quillmarch::Character
