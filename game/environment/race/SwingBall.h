#pragma once
// A pendulum: swings its body about its own right axis between two angles, one step per
// physics step, and knocks characters along its forward or backward axis, stunning them.
// The tracked angle is clamped at the ends while the body turns by the full step, so an
// overshooting step shifts the body's swing by the overshoot (a 2-degree step from 0
// between -45 and 45 swings the body between -44 and 46).
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Rigidbody;
}

namespace Quillmarch::Environment {

class SwingBall final : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody> m_Rigidbody;
  /// Degrees per second; its sign flips at each end of the swing.
  float rotateSpeed = 100.0f;
  float minAngle = -45.0f;
  float maxAngle = 45.0f;
  /// The swing's tracked angle, degrees.
  float currentAngle = 0.0f;
  /// Impulse given to a character, N*s.
  float bounceForce = 100.0f;
  /// Seconds of stun asked of a character it hits.
  float stunTime = 7.0f;

  /// Push direction for a character touched at `contactPoint`: the ball's forward axis when
  /// the point lies on its right side, its backward axis otherwise (on the plane too).
  engine::Vector3 PushDirection(const engine::Vector3& contactPoint) const;
  /// One swing step of `dt` seconds.
  void Swing(float dt);

  void Reflect(engine::FieldVisitor& v) override;
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace Quillmarch::Environment
