#pragma once
// The player's character: a Character whose own state machine turns the move axes into a
// velocity relative to the view every frame, jumps when the HUD asks (the jump events),
// is stunned by hazards and walls, takes a temporary speed and is offered a revival when
// it falls. The root object is named "Player" and tagged "Player".
//
// Tuned values (the Player template): moveSpeed 4 m/s (the base a temporary speed returns
// to) and jumpForce 5 m/s under 9.81 m/s^2: an open jump rises 1.27 m and lands after about
// a second, enough for the 0.5 and 1 m ledges; the 1.5 m one takes the 1.5x climb jump
// (2.9 m) against its face.
#include <functional>
#include <memory>
#include <optional>

#include "engine/arch/Unregistration.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"
#include "engine/time/Routine.h"
#include "game/character/Character.h"
#include "game/character/IResurrection.h"
#include "game/character/IStunable.h"
#include "game/character/PlayerStateMachine.h"
#include "game/character/PlayerStates.h"

namespace Quillmarch {
class InputSystem;
class PlayerModel;
}  // namespace Quillmarch

namespace Quillmarch::Character {

class CharacterAnimController;
class FallDetectionManager;

class PlayerController final : public Character, public IStunable, public IResurrection {
 public:
  /// The speed a temporary speed returns to, m/s.
  static constexpr float kBaseMoveSpeed = 4.0f;

  /// Horizontal speed while a move axis is held, m/s.
  float moveSpeed = kBaseMoveSpeed;
  /// Vertical velocity of a jump, m/s.
  float jumpForce = 5.0f;
  /// The view whose flattened forward and right axes are "up" and "right" on the stick.
  engine::Ref<engine::Transform> playerCamera;
  /// Where a revival puts the character (world space); checkpoints move it.
  engine::Vector3 resurrectionPos;
  /// The scene's fall monitor; when the scene sets none, the first one in the loaded scenes.
  engine::Ref<FallDetectionManager> fallDetectionManager;
  /// Runs into a wall push the character back and stun it.
  bool openWallToBack = false;
  engine::Ref<CharacterAnimController> anim;
  std::optional<engine::RoutineId> ephemeralMoveSync;

  /// Who offers the revival (the HUD's revival panel with its video). It is called by
  /// Resurrect and calls ReviveAtCheckpoint when the video is watched; without one the
  /// player is revived at once (the Playground has no revival panel).
  static void SetRevivalOffer(std::function<void(PlayerController&)> offer);

  // States, made once when the component wakes.
  PlayerGroundState& groundState() { return *m_GroundState; }
  PlayerAirState& airState() { return *m_AirState; }
  PlayerIdleState& idleState() { return *m_IdleState; }
  PlayerWalkingState& walkingState() { return *m_WalkingState; }
  PlayerJumpState& jumpState() { return *m_JumpState; }
  PlayerStunState& stunState() { return *m_StunState; }
  PlayerStateMachine& StateMachine() { return m_StateMachine; }

  InputSystem& Input() const { return *m_InputSystem; }
  bool IsGrounded() const;

  /// The move velocity relative to the view at `speed` (stick magnitude discarded).
  void ApplyMoveVelocity(float speed);
  /// The horizontal world direction for stick (h, v) under a view with `forward` and `right`.
  static engine::Vector3 MoveDirection(float h, float v, const engine::Vector3& forward, const engine::Vector3& right);

  /// `speed` for `time` seconds of game time, then back to the base speed.
  engine::Routine SetEphemeralMove(float speed, float time);
  /// The wall push-back rule (every physics step something stays in the front sensor).
  void WallToBack();
  /// Every stun of the player lasts 0.3 s, whatever the hazard asks for.
  void StunTaking(float time) override;
  void Resurrect() override;
  /// Back at resurrectionPos with no velocity; the state machine carries on.
  void ReviveAtCheckpoint();

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void OnJump(bool infinite);
  void OnResetMoveSpeed(float speed, float time);

  InputSystem* m_InputSystem = nullptr;
  PlayerModel* m_PlayerModel = nullptr;
  PlayerStateMachine m_StateMachine;
  std::unique_ptr<PlayerGroundState> m_GroundState;
  std::unique_ptr<PlayerAirState> m_AirState;
  std::unique_ptr<PlayerIdleState> m_IdleState;
  std::unique_ptr<PlayerWalkingState> m_WalkingState;
  std::unique_ptr<PlayerJumpState> m_JumpState;
  std::unique_ptr<PlayerStunState> m_StunState;
  engine::Unregistration m_SkinWatch;
};

}  // namespace Quillmarch::Character
