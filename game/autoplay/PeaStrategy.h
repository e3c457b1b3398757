#pragma once
// Pea arenas: head for the nearest pea that the navmesh can reach, along its path (the
// hazard blocks and props are carved out of the mesh, so the path keeps clear of them),
// and jump when the player makes no headway.
#include <vector>

#include "engine/scene/Ref.h"
#include "game/autoplay/AutoplayStrategy.h"
#include "game/environment/pacman/Pea.h"

namespace Quillmarch::Autoplay {

class PeaStrategy final : public AutoplayStrategy {
 public:
  /// Seconds of game time between two choices of target.
  static constexpr float kReplanInterval = 0.4f;
  /// Straight-line candidates whose paths are measured per choice.
  static constexpr size_t kCandidates = 6;

  void Begin(Character::PlayerController& player) override;
  Steer Update(Character::PlayerController& player, float dt) override;

 private:
  void Choose(const engine::Vector3& from);

  std::vector<engine::Ref<Environment::Pea>> m_Peas;
  engine::Ref<Environment::Pea> m_Target;
  std::vector<engine::Vector3> m_Path;
  size_t m_Corner = 0;
  float m_SinceReplan = 0.0f;
  float m_StuckTime = 0.0f;
  engine::Vector3 m_LastPos;
};

}  // namespace Quillmarch::Autoplay
