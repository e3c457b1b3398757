#pragma once
// A fired fruit bomb. Every character it strikes gets the hit effect, a short stun and a
// horizontal knock-back away from the bomb; it keeps flying and can strike again until
// its launcher's pool parks it.
#include "engine/scene/Component.h"

namespace Quillmarch::Environment {

class FruitBomb final : public engine::Component {
 public:
  /// Knock-back impulse, N*s.
  float bounceForce = 100.0f;
  /// Seconds of stun asked of a character it hits.
  float stunTime = 0.3f;

  /// Horizontal unit push for a character touched at `contactPoint`; zero straight above or below.
  engine::Vector3 PushDirection(const engine::Vector3& contactPoint) const;

  void Reflect(engine::FieldVisitor& v) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace Quillmarch::Environment
