#pragma once
// Holds the model shown in the main menu and the store. The touch field turns it (the
// model follows the stick's position: full right holds it at -180 degrees, full left at
// +180) and releasing snaps it back to face the camera. Opening the store moves it to the
// store spot, coming back moves it to the main-menu spot, each in 1 s of game time.
// Positions and rotations are local to this object: the spots are its children.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Routine.h"

namespace engine {
class Transform;
}

namespace Quillmarch::UI {

class ModelViewController final : public engine::Component {
 public:
  /// Degrees of turn per unit of stick deflection.
  float rotationSpeed = 180.0f;
  /// The yaw, in degrees, at which the model is held.
  float targetAngle = 0.0f;

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  void ToMainMenuPos();
  void ToStorePos();
  /// Moves `model` towards the target by a growing share of the way each frame: t grows by
  /// the frame's game time times `speed`, and the move ends in the frame in which t reaches 1.
  engine::Routine MoveToPosition(engine::Ref<engine::Transform> model, engine::Vector3 targetPosition,
                                 engine::Quaternion targetRotation, float speed);

  engine::Transform* Model() const { return m_ModelPos.Get(); }

 private:
  engine::Ref<engine::Transform> m_ModelPos;
  engine::Ref<engine::Transform> m_StorePos;
  engine::Ref<engine::Transform> m_MainMenuPos;
};

}  // namespace Quillmarch::UI
