#pragma once
// A stand-in bot brain for the pea arenas: the bot walks its loop of way-points for
// ever, following navmesh paths between them, through its own body's velocity. The
// course bots replace it once they wander the arenas themselves.
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace Quillmarch::Character {
class Character;
}

namespace Quillmarch::Environment::PacMan {

class WaypointWalker final : public engine::Component {
 public:
  /// The loop, in order (children of a path object, set with the scene).
  std::vector<engine::Ref<engine::Transform>> waypoints;
  /// World units per second.
  float speed = 3.0f;
  /// How close a way-point counts as reached, world units.
  float reachDistance = 0.8f;
  /// Way-point to head for first.
  int startIndex = 0;

  void Reflect(engine::FieldVisitor& v) override;
  void Start() override;
  void FixedUpdate() override;

 private:
  void PlanTo(int index);

  engine::Ref<Character::Character> m_Body;
  std::vector<engine::Vector3> m_Corners;
  size_t m_Corner = 0;
  int m_Index = 0;
};

}  // namespace Quillmarch::Environment::PacMan
