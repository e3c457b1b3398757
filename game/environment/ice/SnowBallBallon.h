#pragma once
// A fruit-bomb launcher on the ice course. It fires along the forward axis of its child
// "ShotPoint" (the level places and turns it to aim across the course): first after
// `waitTime` + `m_ShotInterval` seconds of game time, then every `m_ShotInterval`. Bombs
// come from the run-wide bomb pool and go back to it 3 s after launch.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Quillmarch::Environment {

class SnowBallBallon final : public engine::Component {
 public:
  static constexpr float kBombLifetime = 3.0f;

  engine::Ref<engine::Transform> m_ShotPoint;
  /// Seconds of game time between shots.
  float m_ShotInterval = 3.0f;
  /// The bomb to copy: a physics body and a FruitBomb.
  engine::Ref<engine::GameObject> m_Bomb;
  /// Impulse given to a new bomb along the shot axis, N*s.
  float m_ShotForce = 10.0f;
  /// Seconds of game time before the first interval starts.
  float waitTime = 2.0f;

  /// Fires one bomb now; returns it, or null when the launcher cannot fire.
  engine::GameObject* Shot();
  /// False once the launcher was refused (missing template or shot point).
  bool CanFire() const { return m_CanFire; }

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;

 private:
  engine::Routine ShotRoutine();
  bool m_CanFire = true;
};

}  // namespace Quillmarch::Environment
