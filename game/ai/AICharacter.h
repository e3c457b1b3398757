#pragma once
// Base of the hexagon-arena bot: moves by setting its body's velocity (world axes), reads
// four direction probes and a ground probe, and shows a hit effect where it is struck.
// It steers in the physics step, where its probes report and its body moves: a slow frame
// (a software-drawn browser page at a few frames a second) runs several steps, and the
// bot looks at its probes in each of them, so it turns at an edge as it does at 60 fps.
//
// A probe reports floor while it overlaps a "Ground" or "Wall" collider. A leave report
// (of any collider) does not clear the floor at once: crossing from one tile (or one of a
// tile's boxes) to the next, the probe leaves the old collider in the same physics step in
// which it stays on the new one, and the order of those two reports is arbitrary. The flag
// drops only once the probe has gone floorLossTime without a stay report, so a bot turns
// when the floor is really gone, not at every border.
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
  /// Seconds of physics time a probe must go without any floor before its flag drops.
  float floorLossTime = 0.1f;

  bool canFront() const { return HasFloor(m_Front); }
  bool canBack() const { return HasFloor(m_Back); }
  bool canLeft() const { return HasFloor(m_Left); }
  bool canRight() const { return HasFloor(m_Right); }
  bool isGrounded() const { return HasFloor(m_Ground); }

  void DamageTaking(engine::Vector3 hitPosition) override;
  /// Horizontal velocity in world axes, vertical kept; nothing without a body.
  void SetMoveVelocity(float xVelocity, float zVelocity);
  /// Only while grounded.
  void SetJumpVelocity(float yVelocity);

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() final;
  void Start() final;
  void FixedUpdate() final { OnFixedUpdate(); }
  void Update() final { OnUpdate(); }

 protected:
  virtual void OnAwake() {}
  virtual void OnStart() {}
  /// Every physics step: the steering.
  virtual void OnFixedUpdate() {}
  /// Every frame: what only shows.
  virtual void OnUpdate() {}

  engine::Ref<ColliderCheck> m_FrontCheck, m_BackCheck, m_LeftCheck, m_RightCheck, m_GroundCheck;

 private:
  /// What one probe last reported: touching since its last stay report (no leave since),
  /// and the physics time (the fixed step's clock) of that stay report.
  struct ProbeState {
    bool touching = false;
    double lastFloor = 0.0;
    bool everFloor = false;
  };
  bool HasFloor(const ProbeState& p) const;

  engine::Ref<engine::Rigidbody> m_Rb;
  engine::Ref<Character::Old_CharacterAnimController> m_Anim;
  ProbeState m_Front, m_Back, m_Left, m_Right, m_Ground;
};

}  // namespace Quillmarch::AI
