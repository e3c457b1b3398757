#pragma once
// The Playground's sweeping bar: a kinematic body turning about the vertical at a steady
// rate, which stuns and knocks back the characters it hits through the hazard contact
// protocol. (The courses' own rotating obstacles are their own components.)
#include "engine/scene/Component.h"

namespace engine {
struct Collision;
}

namespace Quillmarch::Character {

class PlaygroundBar final : public engine::Component {
 public:
  /// Degrees per second about the world's vertical.
  float speed = 70.0f;
  /// The stun asked of what it hits, seconds.
  float stunTime = 1.0f;
  /// Impulse on what it hits, N*s, away from the bar and a little up.
  float force = 4.0f;

  void Reflect(engine::FieldVisitor& v) override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace Quillmarch::Character
