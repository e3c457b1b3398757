#pragma once
// An ice bot: the race bot's behaviour with a longer start wait, a tighter wander, and a
// waypoint counted as reached only within 1 unit of it (height included). It walks at
// its agent's own speed and shows silent hit effects where it was struck.
#include "game/ai/CourseAIController.h"
#include "game/ai/CourseAIStates.h"

namespace Quillmarch::AI {

class IceAIController;

class IceAIState : public AIState<IceAIController, IceAIState> {
 public:
  using AIState::AIState;
};
class IceAIWaitState final : public CourseWaitState<IceAIController, IceAIState> {
 public:
  using CourseWaitState::CourseWaitState;
};
class IceAIRandomMoveState final : public CourseRandomMoveState<IceAIController, IceAIState> {
 public:
  using CourseRandomMoveState::CourseRandomMoveState;
};
class IceAITargetMoveState final : public CourseTargetMoveState<IceAIController, IceAIState> {
 public:
  using CourseTargetMoveState::CourseTargetMoveState;
};
class IceAIStunState final : public CourseStunState<IceAIController, IceAIState> {
 public:
  using CourseStunState::CourseStunState;
};

class IceAIController final : public CourseAIController<IceAIController, IceAIState> {
 public:
  IceAIWaitState waitState{*this, m_StateMachine, "", 5.0f};
  IceAIRandomMoveState randomMoveState{*this, m_StateMachine, "Walking", 3.0f, 2.0f};
  IceAITargetMoveState targetMoveState{*this, m_StateMachine, "Walking"};
  IceAIStunState stunState{*this, m_StateMachine, ""};

  /// The waypoint at curTargetPosIndex; throws std::out_of_range outside the list.
  engine::Transform& curTargetPos() const;
  /// Shows the hit effect at `hitPosition`, silently.
  void DamageTaking(engine::Vector3 hitPosition) override;
  /// Agent enabled and the bot within 1 unit of the waypoint, height included.
  bool WaypointReached(const engine::Transform& waypoint) const;

};

}  // namespace Quillmarch::AI
