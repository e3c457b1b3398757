#include "game/environment/AutomaticDoor.h"

#include "engine/core/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Transform.h"

namespace Quillmarch::Environment {

QM_REGISTER_COMPONENT(AutomaticDoor);

void AutomaticDoor::Reflect(engine::FieldVisitor& v) {
  v("MoveDistance", MoveDistance);
  v("MoveTime", MoveTime);
  v("MoveDirection", MoveDirection);
  v("OpenCloseInterval", OpenCloseInterval);
}

void AutomaticDoor::Start() {
  m_ClosedPosition = GetTransform().Position();
  const engine::Vector3 dir = MoveDirection.SqrMagnitude() > 0.0f ? MoveDirection.Normalized() : engine::Vector3{};
  m_OpenPosition = m_ClosedPosition + dir * MoveDistance;
  InvokeRepeating([this] { ToggleDoor(); }, 0.0f, OpenCloseInterval);
}

void AutomaticDoor::ToggleDoor() {
  if (m_IsOpen)
    CloseDoor();
  else
    OpenDoor();
}

void AutomaticDoor::OpenDoor() {
  if (!m_IsOpen && !m_IsMoving) StartCoroutine(MoveDoor(m_OpenPosition));
}

void AutomaticDoor::CloseDoor() {
  if (m_IsOpen && !m_IsMoving) StartCoroutine(MoveDoor(m_ClosedPosition));
}

engine::Routine AutomaticDoor::MoveDoor(engine::Vector3 targetPosition) {
  m_IsMoving = true;
  const engine::Vector3 start = GetTransform().Position();
  float elapsed = 0.0f;
  while (elapsed < MoveTime) {
    GetTransform().SetPosition(engine::Vector3::Lerp(start, targetPosition, elapsed / MoveTime));
    elapsed += engine::Engine::Current().GetClock().DeltaTime();
    co_await engine::NextFrame();
  }
  GetTransform().SetPosition(targetPosition);
  m_IsMoving = false;
  m_IsOpen = targetPosition == m_OpenPosition;
}

}  // namespace Quillmarch::Environment
