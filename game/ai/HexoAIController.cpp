/*
 * Builds the bot's machine and states on waking, enters idle on start, then runs the current state
 * in the physics step and turns the model in the frame update. States come back through the
 * controller to set animation flags and to reach one another.
 */
#include "game/ai/HexoAIController.h"

#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace Quillmarch::AI {

QM_REGISTER_COMPONENT(HexoAIController);

void HexoAIController::Reflect(engine::FieldVisitor& v) {
  AICharacter::Reflect(v);
  v("modelPos", modelPos);
  v("moveSpeed", moveSpeed);
}

void HexoAIController::OnAwake() {
  // Comes first, since each state stores a pointer to this machine.
  m_StateMachine = std::make_unique<HexoAIStateMachine>();
  m_Idle = std::make_unique<HexoAIIdleState>(*this, *m_StateMachine, "");
  m_Ground = std::make_unique<HexoGroundState>(*this, *m_StateMachine, "Walking");
  m_Front = std::make_unique<HexoFrontMoveState>(*this, *m_StateMachine, "Walking");
  m_Back = std::make_unique<HexoBackMoveState>(*this, *m_StateMachine, "Walking");
  m_Left = std::make_unique<HexoLeftMoveState>(*this, *m_StateMachine, "Walking");
  m_Right = std::make_unique<HexoRightMoveState>(*this, *m_StateMachine, "Walking");
}

void HexoAIController::OnStart() { m_StateMachine->Initialize(*m_Idle); }

void HexoAIController::OnFixedUpdate() {
  if (m_StateMachine->CurrentState) m_StateMachine->CurrentState->Update();
}

void HexoAIController::OnUpdate() { UpdateModelDirection(); }

HexoMoveState& HexoAIController::MoveStateOf(HexoGroundState::MoveDir dir) {
  switch (dir) {
    case HexoGroundState::MoveDir::Back: return *m_Back;
    case HexoGroundState::MoveDir::Left: return *m_Left;
    case HexoGroundState::MoveDir::Right: return *m_Right;
    case HexoGroundState::MoveDir::Front:
    // With no floor on any side the ground state asks for Idle; front is entered instead, and its
    // own probe sends the bot back to draw again.
    case HexoGroundState::MoveDir::Idle: break;
  }
  return *m_Front;
}

void HexoAIController::UpdateModelDirection() {
  engine::Rigidbody* body = rb();
  if (!body) return;
  const engine::Vector3 v = body->Velocity();
  // Squared speed: below 0.1 units per second the facing stays.
  if (v.SqrMagnitude() < 0.01f) return;
  const engine::Vector3 flat = engine::Vector3(v.x, 0.0f, v.z).Normalized();
  // A straight fall at 5 passes the check above (25) but flattens to zero, leaving no direction to
  // face.
  if (flat.SqrMagnitude() == 0.0f || !modelPos) return;
  modelPos->SetRotation(engine::Quaternion::LookRotation(flat, engine::Vector3::Up()));
}

void HexoAIController::SetAnimBool(const std::string& name, bool value) {
  // Idle's flag is empty, so its enter and exit land here.
  if (name.empty() || !anim()) return;
  anim()->SetBool(name, value);
}

}  // namespace Quillmarch::AI
