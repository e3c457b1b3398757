/*
 * Runs the player's states: an update counts down a timer, reports ground contact to the animator,
 * and may then pick the next state. Overrides run an inherited Enter or Update first, so the
 * current state may already have changed when their own code runs. That works because the player
 * keeps all its states alive and a change destroys nothing.
 */
#include "game/character/PlayerStates.h"

#include "engine/core/Engine.h"
#include "game/character/CharacterAnimController.h"
#include "game/character/CharacterColliderCheck.h"
#include "game/character/InputSystem.h"
#include "game/character/PlayerController.h"
#include "game/core/LogKit.h"

namespace Quillmarch::Character {

PlayerState::PlayerState(PlayerController& player, PlayerStateMachine& stateMachine, std::string animBoolName)
    : m_AnimBoolName(std::move(animBoolName)), m_Player(player), m_Anim(player.anim.Get()), m_StateMachine(stateMachine) {}

void PlayerState::Enter() {
  if (!m_AnimBoolName.empty() && m_Anim) m_Anim->SetBool(m_AnimBoolName, true);
}

void PlayerState::Exit() {
  if (!m_AnimBoolName.empty() && m_Anim) m_Anim->SetBool(m_AnimBoolName, false);
}

void PlayerState::Update() {
  // The timer runs in every state and goes below zero; of the states here only the stun sets and
  // reads it.
  m_StateTimer -= engine::Engine::Current().GetClock().DeltaTime();
  if (m_Anim) m_Anim->SetBool("IsGround", m_Player.IsGrounded());
}

void PlayerStateMachine::Initialize(PlayerState& startState) {
  CurrentState = &startState;
  startState.Enter();
}

void PlayerStateMachine::ChangeState(PlayerState& state) {
  // Leaving before entering matters when a state is changed to itself: its animator bool goes
  // false, then true, and ends true, while the reverse order would leave it false.
  if (CurrentState) CurrentState->Exit();
  CurrentState = &state;
  state.Enter();
}

// ---- ground

void PlayerGroundState::Enter() {
  PlayerState::Enter();
  LogKit::LogInfo("Player State: Ground State", 0);
}

void PlayerGroundState::Update() {
  PlayerState::Update();
  const InputSystem& in = m_Player.Input();
  if (in.Horizontal() != 0.0f || in.Vertical() != 0.0f) m_StateMachine.ChangeState(m_Player.walkingState());
  else m_StateMachine.ChangeState(m_Player.idleState());
}

void PlayerIdleState::Enter() {
  PlayerGroundState::Enter();
  LogKit::LogInfo("Player State: Idle State", 0);
}

void PlayerIdleState::Update() {
  // With the stick held this already switches to walking, and the test below enters walking a
  // second time in the same frame. Movement starts on the next update, when walking's own Update
  // sets the velocity.
  PlayerGroundState::Update();
  const InputSystem& in = m_Player.Input();
  if (in.Horizontal() != 0.0f || in.Vertical() != 0.0f) m_StateMachine.ChangeState(m_Player.walkingState());
  else if (m_Anim) m_Anim->SetBool("IsMoving", false);
}

void PlayerWalkingState::Enter() {
  PlayerGroundState::Enter();
  LogKit::LogInfo("PLayer State: Walking State", 0);
}

void PlayerWalkingState::Update() {
  PlayerGroundState::Update();
  // Applied even when the ground rule just switched to idle: a released stick stops the
  // character in the same frame.
  m_Player.ApplyMoveVelocity(m_Player.moveSpeed);
}

// ---- air

void PlayerAirState::Enter() {
  PlayerState::Enter();
  LogKit::LogInfo("Player State: Air State", 0);
}

void PlayerAirState::Update() { PlayerState::Update(); }

void PlayerJumpState::Enter() {
  PlayerAirState::Enter();
  LogKit::LogInfo("PLayer State: Jump State", 0);
}

void PlayerJumpState::Update() {
  PlayerState::Update();
  // A 4 m/s player gets 2.8 m/s for this one update. If still in the air it goes to idle and, with
  // the stick held, on to walking, which sets the full 4 m/s again.
  m_Player.ApplyMoveVelocity(m_Player.moveSpeed * 0.7f);
  if (m_Player.IsGrounded()) m_StateMachine.ChangeState(m_Player.groundState());
  else m_StateMachine.ChangeState(m_Player.idleState());
}

// ---- stun

void PlayerStunState::Enter() {
  PlayerState::Enter();
  LogKit::LogInfo("Player State: Stun State", 0);
  m_StateTimer = stunTime;
  // The wobble and the stars play while this is true.
  if (m_Anim) m_Anim->SetBool("IsStunned", true);
}

void PlayerStunState::Update() {
  // No move velocity is set during a stun, so the stick is ignored. At 60 frames a second, 0.3 s
  // lasts about 18 updates.
  PlayerState::Update();
  if (m_StateTimer <= 0.0f) m_StateMachine.ChangeState(m_Player.groundState());
}

void PlayerStunState::Exit() {
  PlayerState::Exit();
  if (m_Anim) m_Anim->SetBool("IsStunned", false);
}

}  // namespace Quillmarch::Character
