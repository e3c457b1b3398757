#pragma once
// A race bot: waits at the start, wanders a little, then walks its waypoints in order,
// wandering once or twice around each; stunned by hazards; revived at its checkpoint.
#include "game/ai/CourseAIController.h"
#include "game/ai/CourseAIStates.h"

namespace Quillmarch::AI {

class RaceAIController;

class RaceAIState : public AIState<RaceAIController, RaceAIState> {
 public:
  using AIState::AIState;
};
class RaceAIWaitState final : public CourseWaitState<RaceAIController, RaceAIState> {
 public:
  using CourseWaitState::CourseWaitState;
};
class RaceAIRandomMoveState final : public CourseRandomMoveState<RaceAIController, RaceAIState> {
 public:
  using CourseRandomMoveState::CourseRandomMoveState;
};
class RaceAITargetMoveState final : public CourseTargetMoveState<RaceAIController, RaceAIState> {
 public:
  using CourseTargetMoveState::CourseTargetMoveState;
};
class RaceAIStunState final : public CourseStunState<RaceAIController, RaceAIState> {
 public:
  using CourseStunState::CourseStunState;
};

class RaceAIController final : public CourseAIController<RaceAIController, RaceAIState> {
 public:
  RaceAIWaitState waitState{*this, m_StateMachine, "", 4.0f};
  RaceAIRandomMoveState randomMoveState{*this, m_StateMachine, "Walking", 6.0f, 3.0f};
  RaceAITargetMoveState targetMoveState{*this, m_StateMachine, "Walking"};
  RaceAIStunState stunState{*this, m_StateMachine, ""};

  /// Plays the hit voice and shows the hit effect at the bot (the hit point is not used).
  void DamageTaking(engine::Vector3 hitPosition) override;
  /// Agent enabled, on the surface and less than 2 units of path left.
  bool WaypointReached(const engine::Transform& waypoint) const;

 protected:
  void OnAwake() override;
};

}  // namespace Quillmarch::AI
