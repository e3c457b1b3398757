/*
 * Connects the player's input, events and sensors to its state machine. Awake finds the
 * collaborators and builds the states, Start enters the first state and subscribes to the jump,
 * skin and front-sensor signals, and Update hands each frame to the current state. The states call
 * back into ApplyMoveVelocity for movement, while jumps, wall contacts and stuns arrive from
 * outside and force a state change at once. Resurrect goes through one offer shared by all player
 * controllers.
 */
#include "game/character/PlayerController.h"

#include "engine/arch/EventBus.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/character/CharacterAnimController.h"
#include "game/character/CharacterColliderCheck.h"
#include "game/character/CharacterModelController.h"
#include "game/character/FallDetectionManager.h"
#include "game/character/InputSystem.h"
#include "game/character/NeoColliderCheck.h"
#include "game/core/AudioType.h"
#include "game/core/Events.h"
#include "game/core/GameProj.h"
#include "game/core/PlayAudioCommand.h"
#include "game/core/PlayerModel.h"

namespace Quillmarch::Character {

QM_REGISTER_COMPONENT(PlayerController);

namespace {
// A function-local static is built on first use, so an offer installed by another file's static
// initialiser finds it constructed, whatever order the files initialise in.
std::function<void(PlayerController&)>& RevivalOffer() {
  static std::function<void(PlayerController&)> offer;
  return offer;
}
}  // namespace

void PlayerController::SetRevivalOffer(std::function<void(PlayerController&)> offer) { RevivalOffer() = std::move(offer); }

void PlayerController::Reflect(engine::FieldVisitor& v) {
  Character::Reflect(v);
  v("moveSpeed", moveSpeed);
  v("jumpForce", jumpForce);
  v("playerCamera", playerCamera);
  v("resurrectionPos", resurrectionPos);
  v("fallDetectionManager", fallDetectionManager);
  v("openWallToBack", openWallToBack);
}

void PlayerController::Awake() {
  Character::Awake();
  GameProj& game = GameProj::Interface();
  m_InputSystem = &game.GetSystem<InputSystem>();
  m_PlayerModel = &game.GetModel<PlayerModel>();
  m_ModelCtrl = GetComponentInChildren<CharacterModelController>(true);
  anim = GetComponentInChildren<CharacterAnimController>(true);
  // Each state copies the anim pointer in its constructor, so the lookup above must come first; a
  // state built earlier would never drive the animator.
  m_GroundState = std::make_unique<PlayerGroundState>(*this, m_StateMachine, "");
  m_AirState = std::make_unique<PlayerAirState>(*this, m_StateMachine, "");
  m_IdleState = std::make_unique<PlayerIdleState>(*this, m_StateMachine, "");
  m_WalkingState = std::make_unique<PlayerWalkingState>(*this, m_StateMachine, "IsMoving");
  m_JumpState = std::make_unique<PlayerJumpState>(*this, m_StateMachine, "IsJumping");
  m_StunState = std::make_unique<PlayerStunState>(*this, m_StateMachine, "");
  if (!fallDetectionManager) fallDetectionManager = engine::FindObjectOfType<FallDetectionManager>();
  if (auto* fall = fallDetectionManager.Get()) fall->Register(GetTransform());
  // The callback captures this, so its registration must end with the object, or a later event
  // would call into a destroyed controller.
  engine::EventBus::Global()
      .Register<ResetPlayerMoveSpeedEvent>([this](const ResetPlayerMoveSpeedEvent& e) { OnResetMoveSpeed(e.speed, e.time); })
      .UnRegisterWhenGameObjectDestroyed(GetGameObject());
}

void PlayerController::Start() {
  m_StateMachine.Initialize(*m_GroundState);
  engine::EventBus::Global().Register<UI::JumpBtnClickEvent>([this](const auto&) { OnJump(false); }).UnRegisterWhenGameObjectDestroyed(GetGameObject());
  engine::EventBus::Global()
      .Register<UI::InfiniteJumpClickEvent>([this](const auto&) { OnJump(true); })
      .UnRegisterWhenGameObjectDestroyed(GetGameObject());
  m_SkinWatch = m_PlayerModel->currentModel.Register([this](const std::string& uuid) {
    if (auto* m = m_ModelCtrl.Get()) m->UpdateModel(uuid);
  });
  m_SkinWatch.UnRegisterWhenGameObjectDestroyed(GetGameObject());
  if (auto* m = m_ModelCtrl.Get()) m->UpdateModel(m_PlayerModel->currentModel.Value());
  if (auto* sensors = colliderCheck(); sensors && sensors->frontCheck)
    sensors->frontCheck->onTrigger.AddListener([this](engine::Collider&) { WallToBack(); });
}

void PlayerController::Update() {
  if (m_StateMachine.CurrentState) m_StateMachine.CurrentState->Update();
}

bool PlayerController::IsGrounded() const {
  auto* sensors = colliderCheck();
  return sensors && sensors->IsGrounded;
}

// Both view axes are flattened and rescaled, so a camera looking down does not slow the walk:
// forward (0, -0.6, 0.8) becomes (0, 0, 1). With right (1, 0, 0), stick (1, 1) then gives about
// (0.71, 0, 0.71), of length 1, so diagonals are no faster.
engine::Vector3 PlayerController::MoveDirection(float h, float v, const engine::Vector3& forward, const engine::Vector3& right) {
  engine::Vector3 stick = engine::Vector3{h, 0, v}.Normalized();
  engine::Vector3 f = engine::Vector3{forward.x, 0, forward.z}.Normalized();
  engine::Vector3 r = engine::Vector3{right.x, 0, right.z}.Normalized();
  return f * stick.z + r * stick.x;
}

void PlayerController::ApplyMoveVelocity(float speed) {
  engine::Transform* view = playerCamera.Get();
  engine::Vector3 forward = view ? view->Forward() : engine::Vector3::Forward();
  engine::Vector3 right = view ? view->Right() : engine::Vector3::Right();
  engine::Vector3 dir = MoveDirection(m_InputSystem->Horizontal(), m_InputSystem->Vertical(), forward, right);
  SetMoveVelocity(dir.x * speed, dir.z * speed);
}

void PlayerController::OnJump(bool infinite) {
  if (!infinite && !IsGrounded()) return;
  // ChangeState leaves whichever state is current, so a jump during a stun also ends the stun.
  m_StateMachine.ChangeState(*m_JumpState);
  SetJumpVelocity(jumpForce);
  GameProj::Interface().SendCommand(PlayAudioCommand("character_jump", AudioType::Se));
}

void PlayerController::OnResetMoveSpeed(float speed, float time) {
  if (ephemeralMoveSync) {
    // Stops the older routine so that it cannot cut the new speed short: 6 m/s for 5 s, followed 3
    // s later by 8 m/s for 4 s, would otherwise drop to 4 m/s after 5 s instead of 7.
    StopCoroutine(*ephemeralMoveSync);
    moveSpeed = kBaseMoveSpeed;
  }
  ephemeralMoveSync = StartCoroutine(SetEphemeralMove(speed, time));
}

engine::Routine PlayerController::SetEphemeralMove(float speed, float time) {
  moveSpeed = speed;
  co_await engine::WaitForSeconds(time);
  moveSpeed = kBaseMoveSpeed;
}

void PlayerController::WallToBack() {
  auto* sensors = colliderCheck();
  if (!openWallToBack || !sensors || sensors->IsWallDected) return;
  // Set before the state change, because entering the stun copies it into the timer. Repeated
  // contact steps re-enter the state and restart the 0.3 s.
  m_StunState->stunTime = 0.3f;
  if (auto* body = rb()) body->AddForce(FaceDirection() * -50.0f, engine::ForceMode::Force);
  m_StateMachine.ChangeState(*m_StunState);
}

void PlayerController::StunTaking(float) {
  m_StunState->stunTime = 0.3f;
  m_StateMachine.ChangeState(*m_StunState);
}

void PlayerController::Resurrect() {
  if (auto& offer = RevivalOffer()) offer(*this);
  else ReviveAtCheckpoint();
}

void PlayerController::ReviveAtCheckpoint() {
  GetTransform().SetPosition(resurrectionPos);
  if (auto* body = rb()) body->SetVelocity({});
}

}  // namespace Quillmarch::Character
