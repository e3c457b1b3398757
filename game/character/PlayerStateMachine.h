#pragma once
// The player's small hierarchical state machine: a current state and the change rule.
// Changing to the current state exits and enters it again (its parameter goes false and
// back to true, its entry lines are logged again): the ground states rely on that.
#include <string>

namespace Quillmarch::Character {

class PlayerController;
class CharacterAnimController;
class PlayerStateMachine;

class PlayerState {
 public:
  PlayerState(PlayerController& player, PlayerStateMachine& stateMachine, std::string animBoolName);
  virtual ~PlayerState() = default;

  virtual void Enter();
  virtual void Update();
  virtual void Exit();
  /// An animation-finished hook; no state acts on it.
  virtual void TriggerFinishAnim() {}

  /// Seconds; counts down by the frame's game time on every update.
  float m_StateTimer = 0.0f;

 protected:
  std::string m_AnimBoolName;
  PlayerController& m_Player;
  CharacterAnimController* m_Anim;
  PlayerStateMachine& m_StateMachine;
};

class PlayerStateMachine {
 public:
  PlayerState* CurrentState = nullptr;
  /// Makes `startState` current and enters it, exiting nothing.
  void Initialize(PlayerState& startState);
  void ChangeState(PlayerState& state);
};

}  // namespace Quillmarch::Character
