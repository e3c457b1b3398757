#pragma once
// The follow rig: a pivot that sits on the player and turns under the view axes; the
// camera hangs under it at an offset set in the scene, so turning the rig orbits the
// camera around the player. Runs after every other update of the frame, so the rig never
// lags the player. The turn is per frame (cameraSpeed degrees at full deflection) and does
// not use the game clock: the view still turns while the game is paused. The player's
// camera sensitivity scales the turn and invert-Y flips the tilt; with reduced motion the
// reset cuts straight behind the player instead of sweeping there.
#include <optional>

#include "engine/math/Quaternion.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Routine.h"

namespace Quillmarch {

class ConfigModel;
class InputSystem;

class CameraController final : public engine::Component {
 public:
  /// The player's root; while it is missing the rig stays where it is.
  engine::Ref<engine::Transform> player;
  /// Degrees per frame at full deflection.
  float cameraSpeed = 2.0f;
  /// Largest pitch (tilted down the most), degrees.
  float xRotationMax = 30.0f;
  /// Smallest pitch (tilted up the most), degrees.
  float xRotationMix = -20.0f;
  std::optional<engine::RoutineId> m_CameraCoroutine;

  void UpdatePos();
  /// Turns the rig back behind the player's model over a second.
  void ResetCamera();

  void Reflect(engine::FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;

 private:
  void PositionStep();
  void RotationStep();
  engine::Routine ResetSync(engine::Quaternion target);
  InputSystem* m_InputSystem = nullptr;
  ConfigModel* m_Config = nullptr;
};

}  // namespace Quillmarch
