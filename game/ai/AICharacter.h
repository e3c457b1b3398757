#pragma once
// Base of the hexagon-arena bot: moves by setting its body's velocity (world axes), reads
// four direction probes and a ground probe, and shows a hit effect where it is struck.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/character/CharacterAnimController.h"
#include "game/character/ColliderCheck.h"
#include "game/character/IDamageable.h"

namespace engine {
class Rigidbody;
}

namespace Quillmarch::AI {

class AICharacter : public engine::Component, public IDamageable {
 public:
  /// Resource path of the hit effect's template; a fresh copy per hit, removed after 2 s.
  std::string damageParticleSys;

  engine::Rigidbody* rb() const { return m_Rb.Get(); }
  Character::Old_CharacterAnimController* anim() const { return m_Anim.Get(); }
  bool canFront() const { return m_CanFront; }
  bool canBack() const { return m_CanBack; }
  bool canLeft() const { return m_CanLeft; }
  bool canRight() const { return m_CanRight; }
  bool isGrounded() const { return m_IsGrounded; }

  void DamageTaking(engine::Vector3 hitPosition) override;
  /// Horizontal velocity in world axes, vertical kept; nothing without a body.
  void SetMoveVelocity(float xVelocity, float zVelocity);
  /// Only while grounded.
  void SetJumpVelocity(float yVelocity);

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() final;
  void Start() final;
  void Update() final { OnUpdate(); }

 protected:
  virtual void OnAwake() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}

  engine::Ref<ColliderCheck> m_FrontCheck, m_BackCheck, m_LeftCheck, m_RightCheck, m_GroundCheck;

 private:
  engine::Ref<engine::Rigidbody> m_Rb;
  engine::Ref<Character::Old_CharacterAnimController> m_Anim;
  bool m_CanFront = false, m_CanBack = false, m_CanLeft = false, m_CanRight = false, m_IsGrounded = false;
};

}  // namespace Quillmarch::AI
