#pragma once
// A door or gate that slides open and shut on a fixed beat of game time, for ever. It
// moves through its transform; characters are pushed by the physics contact. A toggle
// that falls inside a movement is dropped, so a movement longer than the beat slows it.
// A closing door waits while a character stands in its way.
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace Quillmarch::Environment {

class AutomaticDoor final : public engine::Component {
 public:
  /// World units travelled when opening.
  float MoveDistance = 1.0f;
  /// Seconds of game time of one opening or closing movement.
  float MoveTime = 0.5f;
  /// Direction of opening, world space; normalised before use.
  engine::Vector3 MoveDirection{0, 1, 0};
  /// Seconds of game time between two toggles.
  float OpenCloseInterval = 1.0f;

  void Reflect(engine::FieldVisitor& v) override;
  void Start() override;

  void OpenDoor();
  void CloseDoor();
  bool IsOpen() const { return m_IsOpen; }
  bool IsMoving() const { return m_IsMoving; }

 private:
  void ToggleDoor();
  engine::Routine MoveDoor(engine::Vector3 targetPosition);
  /// True when the door's box, moved to `position`, would overlap a body that is not kinematic.
  bool WouldPress(const engine::Vector3& position) const;

  engine::Vector3 m_ClosedPosition;
  engine::Vector3 m_OpenPosition;
  bool m_IsOpen = false;
  bool m_IsMoving = false;
};

}  // namespace Quillmarch::Environment
