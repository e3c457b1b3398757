#pragma once
// The six player states. Ground decides between idle and walking on every update; the
// jump state lasts one update at 0.7 of the speed; the stun counts down its time.
#include "game/character/PlayerStateMachine.h"

namespace Quillmarch::Character {

class PlayerGroundState : public PlayerState {
 public:
  using PlayerState::PlayerState;
  void Enter() override;
  void Update() override;
};

class PlayerIdleState final : public PlayerGroundState {
 public:
  using PlayerGroundState::PlayerGroundState;
  void Enter() override;
  void Update() override;
};

class PlayerWalkingState final : public PlayerGroundState {
 public:
  using PlayerGroundState::PlayerGroundState;
  void Enter() override;
  void Update() override;
};

class PlayerAirState : public PlayerState {
 public:
  using PlayerState::PlayerState;
  void Enter() override;
  void Update() override;
};

class PlayerJumpState final : public PlayerAirState {
 public:
  using PlayerAirState::PlayerAirState;
  void Enter() override;
  void Update() override;
};

class PlayerStunState final : public PlayerState {
 public:
  using PlayerState::PlayerState;
  /// Seconds of the next stun.
  float stunTime = 0.3f;
  void Enter() override;
  void Update() override;
  void Exit() override;
};

}  // namespace Quillmarch::Character
