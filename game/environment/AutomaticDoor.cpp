#include "game/environment/AutomaticDoor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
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

bool AutomaticDoor::WouldPress(const engine::Vector3& position) const {
  const auto* box = GetGameObject().GetComponent<engine::BoxCollider>();
  if (!box || !box->Enabled() || box->IsTrigger()) return false;
  const engine::Transform& t = GetTransform();
  const engine::Quaternion rot = t.Rotation();
  const engine::Vector3 scale = t.LossyScale();
  const engine::Vector3 centre = position + rot * engine::Vector3::Scale(scale, box->Center());
  engine::Vector3 half = engine::Vector3::Scale(scale, box->Size()) * 0.5f;
  // Across the way it moves the box is a little narrower: a character leaning on the
  // door's face is beside its path, not in it. The margin comes off the box's size, so
  // a mirrored door's negative half sizes are made positive first (the query would do
  // it only after the margin).
  half = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
  const engine::Vector3 way = MoveDirection.SqrMagnitude() > 0.0f
                                  ? engine::Quaternion::Inverse(rot) * MoveDirection.Normalized()
                                  : engine::Vector3{};
  constexpr float kSideMargin = 0.05f;
  half.x = std::max(half.x - kSideMargin * (1.0f - std::fabs(way.x)), 0.0f);
  half.y = std::max(half.y - kSideMargin * (1.0f - std::fabs(way.y)), 0.0f);
  half.z = std::max(half.z - kSideMargin * (1.0f - std::fabs(way.z)), 0.0f);
  static thread_local std::vector<engine::Collider*> hits;
  engine::Physics::OverlapBoxMovingBodiesNonAlloc(centre, half, rot, hits);
  for (engine::Collider* c : hits) {
    if (c == box) continue;
    const engine::Rigidbody* rb = c->AttachedRigidbody();
    if (rb && !rb->IsKinematic() && &rb->GetGameObject() != &GetGameObject()) return true;
  }
  return false;
}

engine::Routine AutomaticDoor::MoveDoor(engine::Vector3 targetPosition) {
  m_IsMoving = true;
  engine::Vector3 start = GetTransform().Position();
  // Closing, the door waits while its next step would press into a character (or any body
  // that moves): a kinematic door has no give, and it would drive one through the floor.
  // Held for a whole beat, it goes back up and lets them through: characters pushing
  // under a door that hangs over them would otherwise keep it there, and be kept there.
  bool closing = targetPosition == m_ClosedPosition && !(start == m_ClosedPosition);
  float elapsed = 0.0f, duration = MoveTime, held = 0.0f;
  for (;;) {
    const engine::Vector3 next = elapsed < duration ? engine::Vector3::Lerp(start, targetPosition, elapsed / duration) : targetPosition;
    if (closing && WouldPress(next)) {
      held += engine::Engine::Current().GetClock().DeltaTime();
      if (held >= OpenCloseInterval) {
        start = GetTransform().Position();
        targetPosition = m_OpenPosition;
        closing = false;
        duration = MoveDistance > 0.0f ? MoveTime * (m_OpenPosition - start).Magnitude() / MoveDistance : 0.0f;
        elapsed = 0.0f;
        continue;
      }
      co_await engine::NextFrame();
      continue;
    }
    if (elapsed >= duration) break;
    GetTransform().SetPosition(next);
    elapsed += engine::Engine::Current().GetClock().DeltaTime();
    co_await engine::NextFrame();
  }
  GetTransform().SetPosition(targetPosition);
  m_IsMoving = false;
  m_IsOpen = targetPosition == m_OpenPosition;
}

}  // namespace Quillmarch::Environment
