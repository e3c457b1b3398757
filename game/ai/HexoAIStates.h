#pragma once
// The hexagon-arena bot's states. The bot has no path-finding agent: a direction state
// drives the body along one world axis for 2 to 4 seconds; the ground state draws the next
// axis (falling back in the order front, left, right, back when the drawn side has no
// floor) and hands over at once, so it is never current between physics steps. The states
// run in the bot's physics step.
//
//   idle --4 s--> front --timer / no floor on that side--> ground --at once--> a direction
#include <string>

#include "engine/io/Random.h"
#include "game/ai/AIStateMachine.h"

namespace Quillmarch::AI {

class HexoAIController;
class HexoAIState;
using HexoAIStateMachine = AIStateMachine<HexoAIState>;

/// State base: the animation flag set on entry and cleared on exit, and a timer counted
/// down by the physics step.
class HexoAIState {
 public:
  HexoAIState(HexoAIController& ai, HexoAIStateMachine& machine, std::string animBoolName);
  virtual ~HexoAIState() = default;

  virtual void Enter();
  virtual void Update();
  virtual void Exit();

  std::string m_AnimBoolName;
  /// Seconds of game time.
  float m_StateTimer = 0.0f;
  HexoAIController* m_AI;
  HexoAIStateMachine* m_StateMachine;
};

class HexoAIIdleState final : public HexoAIState {
 public:
  using HexoAIState::HexoAIState;
  /// Seconds before the bot first sets off.
  float idleTime = 4.0f;
  void Enter() override;
  void Update() override;
};

class HexoGroundState final : public HexoAIState {
 public:
  enum class MoveDir { Idle = 0, Front = 1, Back = 2, Left = 3, Right = 4 };

  using HexoAIState::HexoAIState;
  engine::Random randomSeed{0};

  void Enter() override;
  /// A direction drawn with equal odds, checked against the probes.
  MoveDir RandomNext();
  /// `dir` when that side has floor, else the first of front, left, right, back that has; Idle when none.
  MoveDir CheckAndRandomMoveDir(MoveDir dir) const;
  /// The probe flag of `dir`; false for Idle.
  bool CheckMove(MoveDir dir) const;
};

/// Walks one world axis: velocity (vx, vz) times the bot's speed, as long as its timer
/// runs and its probe reports floor.
class HexoMoveState : public HexoAIState {
 public:
  HexoMoveState(HexoAIController& ai, HexoAIStateMachine& machine, std::string animBoolName, HexoGroundState::MoveDir dir,
                const char* logLine);
  engine::Random m_RandomSeed{0};
  /// Seconds this visit lasts: 2, 3 or 4.
  float m_MoveTime = 0.0f;
  const HexoGroundState::MoveDir direction;

  void Enter() override;
  void Update() override;
  void Exit() override;

 private:
  const char* m_LogLine;
};

class HexoFrontMoveState final : public HexoMoveState {
 public:
  HexoFrontMoveState(HexoAIController& ai, HexoAIStateMachine& m, std::string flag)
      : HexoMoveState(ai, m, std::move(flag), HexoGroundState::MoveDir::Front, "Hexo AI State: Front Move State") {}
};
class HexoBackMoveState final : public HexoMoveState {
 public:
  HexoBackMoveState(HexoAIController& ai, HexoAIStateMachine& m, std::string flag)
      : HexoMoveState(ai, m, std::move(flag), HexoGroundState::MoveDir::Back, "Hexo AI State: Back Move State") {}
};
class HexoLeftMoveState final : public HexoMoveState {
 public:
  HexoLeftMoveState(HexoAIController& ai, HexoAIStateMachine& m, std::string flag)
      : HexoMoveState(ai, m, std::move(flag), HexoGroundState::MoveDir::Left, "Hexo AI State: Left Move State") {}
};
class HexoRightMoveState final : public HexoMoveState {
 public:
  HexoRightMoveState(HexoAIController& ai, HexoAIStateMachine& m, std::string flag)
      : HexoMoveState(ai, m, std::move(flag), HexoGroundState::MoveDir::Right, "Hexo AI State: Right Move State") {}
};

}  // namespace Quillmarch::AI
