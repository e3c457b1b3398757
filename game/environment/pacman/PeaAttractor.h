#pragma once
// The pea magnet: while switched on (from the HUD, after a rewarded video), peas whose
// colliders lie within its radius slide straight toward it.
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

namespace Quillmarch::Environment::PacMan {

class PeaAttractor final : public engine::Component {
 public:
  /// World units around the magnet's position.
  float attractionRadius = 3.0f;
  /// World units per second of game time.
  float attractionForce = 4.0f;
  /// Off until the HUD switches it on.
  bool open = false;

  void Reflect(engine::FieldVisitor& v) override;
  void Update() override;
  void Attract();

 private:
  std::vector<engine::Collider*> m_Hits;  // reused every frame
};

}  // namespace Quillmarch::Environment::PacMan
