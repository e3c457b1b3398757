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
  /// How near a path must end to its pea to reach it, world units.
  static constexpr float kReach = 0.9f;

  void Begin(Character::PlayerController& player) override;
  Steer Update(Character::PlayerController& player, float dt) override;

  /// Takes as target the pea with the best score from `from`: of the kCandidates nearest in
  /// a straight line, the one whose navmesh path is shortest once its bonus is taken off
  /// (a path ending more than kReach short of its pea does not count). None when no path
  /// reaches one.
  void Choose(const engine::Vector3& from);
  Environment::Pea* Target() const { return m_Target.Get(); }
  /// A pea's bonus on a path's length (negative: a richer pea is worth a detour).
  static float Bonus(const Environment::Pea& pea) { return pea.count * -0.4f; }

 private:
  /// Room left for rounding when a candidate's lowest possible score is weighed.
  static constexpr float kRounding = 0.01f;

  struct Floor {
    float score = 0.0f;
    size_t index = 0;
  };

  std::vector<engine::Ref<Environment::Pea>> m_Peas;
  engine::Ref<Environment::Pea> m_Target;
  std::vector<engine::Vector3> m_Path;
  // Scratch kept between choices.
  std::vector<std::pair<float, Environment::Pea*>> m_Near;
  std::vector<engine::Vector3> m_Corners;
  size_t m_Corner = 0;
  float m_SinceReplan = 0.0f;
  float m_StuckTime = 0.0f;
  engine::Vector3 m_LastPos;
};

}  // namespace Quillmarch::Autoplay
