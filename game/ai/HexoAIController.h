#pragma once
// The hexagon-arena bot: walks the tiles along the four world axes, a new axis every 2 to
// 4 seconds or as soon as the probe on its side finds no floor, and turns its visual model
// toward where it goes. It is not watched by the fall monitor: the arena's pit counts it out.
//
// World axes: front is -x, back +x, left -z, right +z. The probes hang off the body, which
// never turns, so they stay on those axes whatever way the model faces.
#include <memory>
#include <string>

#include "engine/scene/Ref.h"
#include "game/ai/AICharacter.h"
#include "game/ai/HexoAIStates.h"

namespace engine {
class Transform;
}

namespace Quillmarch::AI {

class HexoAIController final : public AICharacter {
 public:
  /// The visual model, turned to face the direction of travel.
  engine::Ref<engine::Transform> modelPos;
  /// Walking speed, metres per second.
  float moveSpeed = 4.0f;

  HexoAIStateMachine& StateMachine() { return *m_StateMachine; }
  HexoAIIdleState& idleState() { return *m_Idle; }
  HexoGroundState& groundState() { return *m_Ground; }
  HexoMoveState& frontMoveState() { return *m_Front; }
  HexoMoveState& backMoveState() { return *m_Back; }
  HexoMoveState& leftMoveState() { return *m_Left; }
  HexoMoveState& rightMoveState() { return *m_Right; }
  /// The direction state of `dir`; front for Idle.
  HexoMoveState& MoveStateOf(HexoGroundState::MoveDir dir);

  /// Turns the model toward the body's horizontal velocity; a bot standing still (or
  /// only falling) keeps its facing.
  void UpdateModelDirection();
  /// Sets a boolean animation flag on body and ears; an empty name is ignored.
  void SetAnimBool(const std::string& name, bool value);

  void Reflect(engine::FieldVisitor& v) override;

 protected:
  void OnAwake() override;
  void OnStart() override;
  void OnFixedUpdate() override;
  void OnUpdate() override;

 private:
  std::unique_ptr<HexoAIStateMachine> m_StateMachine;
  std::unique_ptr<HexoAIIdleState> m_Idle;
  std::unique_ptr<HexoGroundState> m_Ground;
  std::unique_ptr<HexoMoveState> m_Front, m_Back, m_Left, m_Right;
};

}  // namespace Quillmarch::AI
