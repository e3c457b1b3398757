#pragma once
// A sweeping bar: turns about its own up axis through its transform (driven by the
// scene's per-frame dispatcher) and bats away any character it touches, stunning it.
// The bar carries a kinematic body so the physics world reports its contacts.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/CommonUpdate.h"

namespace Quillmarch::Environment {

class RotatingStick final : public engine::Component, public IUpdateable {
 public:
  /// Impulse given to a character, N*s, radially away from the bar's pivot.
  float bounceForce = 100.0f;
  /// Seconds of stun asked of a character it hits.
  float stunTime = 0.3f;
  /// Degrees per second about the local up axis; negative turns the other way.
  float rotationSpeed = 200.0f;
  engine::Ref<CommonUpdate> commonUpdate;
  /// Degrees per second added to the turning speed every second (the last-jumper arena's
  /// bar speeds up); 0 keeps a steady speed.
  float speedUpPerSecond = 0.0f;
  /// Largest turning speed the speed-up reaches, degrees per second; 0 for no limit.
  float maxRotationSpeed = 0.0f;

  void OnUpdate(float dt) override;
  /// Direction a character touched at `contactPoint` is thrown (unit, height included).
  engine::Vector3 PushDirection(const engine::Vector3& contactPoint) const;

  void Reflect(engine::FieldVisitor& v) override;
  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace Quillmarch::Environment
