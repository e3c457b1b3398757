/*
 * Keeps a rig on the player's position and turns it by the camera axes in each LateUpdate,
 * position before rotation. Start looks up the input system that RotationStep needs; until then
 * the rig follows without turning. ResetCamera can start a coroutine that writes the same rotation
 * as RotationStep, interpolating from a fixed start, so its steps discard view input given
 * meanwhile. ChangeCameraEvent stops that sweep where it stands.
 */
#include "game/character/CameraController.h"

#include <algorithm>

#include "engine/arch/EventBus.h"
#include "engine/core/Engine.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/character/CharacterModelController.h"
#include "game/character/InputSystem.h"
#include "game/character/PlayerController.h"
#include "game/core/ConfigModel.h"
#include "game/core/Events.h"
#include "game/core/GameProj.h"
#include "game/core/LogKit.h"

namespace Quillmarch {

QM_REGISTER_COMPONENT(CameraController);

namespace {
// Maps 0..360 to -180..180, so 350 becomes -10. Left at 350, a slight upward tilt would be clamped
// to xRotationMax and the view would snap down.
float Signed(float deg) { return deg > 180.0f ? deg - 360.0f : deg; }
}  // namespace

void CameraController::Reflect(engine::FieldVisitor& v) {
  v("player", player);
  v("cameraSpeed", cameraSpeed);
  v("xRotationMax", xRotationMax);
  v("xRotationMix", xRotationMix);
}

void CameraController::Start() {
  PositionStep();
  // The handler captures this, so its registration must end with the game object.
  engine::EventBus::Global()
      .Register<UI::ChangeCameraEvent>([this](const UI::ChangeCameraEvent&) {
        if (m_CameraCoroutine) StopCoroutine(*m_CameraCoroutine);
      })
      .UnRegisterWhenGameObjectDestroyed(GetGameObject());
  m_InputSystem = &GameProj::Interface().GetSystem<InputSystem>();
  m_Config = &GameProj::Interface().GetModel<ConfigModel>();
}

void CameraController::LateUpdate() { UpdatePos(); }

void CameraController::UpdatePos() {
  PositionStep();
  RotationStep();
}

void CameraController::PositionStep() {
  if (auto* p = player.Get()) GetTransform().SetPosition(p->Position());
}

void CameraController::RotationStep() {
  if (!m_InputSystem) return;
  engine::Vector3 e = GetTransform().LocalEulerAngles();
  // The player's sensitivity scales the level's turn rate; invert-Y flips the tilt.
  const float yawRate = cameraSpeed * (m_Config ? m_Config->CameraYawFactor() : 1.0f);
  const float pitchRate = cameraSpeed * (m_Config ? m_Config->CameraPitchFactor() : 1.0f);
  // With the pitch at -19 and a rate of 2, full upward input asks for -21 and gets the default
  // limit of -20. std::clamp needs xRotationMix to be no greater than xRotationMax.
  float pitch = std::clamp(Signed(e.x) - m_InputSystem->CameraVertical() * pitchRate, xRotationMix, xRotationMax);
  float yaw = Signed(e.y) + yawRate * m_InputSystem->CameraHorizontal();
  GetTransform().SetLocalEulerAngles({pitch, yaw, 0.0f});
}

void CameraController::ResetCamera() {
  LogKit::LogInfo("Reset Camera", 0);
  engine::Transform* p = player.Get();
  if (!p) return;
  auto* controller = p->GetGameObject().GetComponent<Character::PlayerController>();
  auto* model = controller ? controller->modelCtrl() : nullptr;
  // Character::SetMoveVelocity turns the model, not the root, so the model's rotation is preferred
  // as the facing.
  engine::Quaternion target = model ? model->GetTransform().Rotation() : p->Rotation();
  // A sweep still running has to end first, or its next step would overwrite the cut below or
  // compete with the new sweep.
  if (m_CameraCoroutine) StopCoroutine(*m_CameraCoroutine);
  m_CameraCoroutine.reset();
  if (m_Config && m_Config->reducedMotion.Value()) {
    GetTransform().SetRotation(target);  // a cut instead of a sweep
    return;
  }
  m_CameraCoroutine = StartCoroutine(ResetSync(target));
}

engine::Routine CameraController::ResetSync(engine::Quaternion target) {
  engine::Quaternion start = GetTransform().Rotation();
  float elapsed = 0.0f;
  const float duration = 1.0f;
  while (true) {
    // The last step can overshoot, say 0.99 + 0.02 = 1.01, so one more pass sets the target
    // exactly.
    if (elapsed >= duration) {
      GetTransform().SetRotation(target);
      co_return;
    }
    elapsed += engine::Engine::Current().GetClock().DeltaTime();
    GetTransform().SetRotation(engine::Quaternion::Slerp(start, target, elapsed / duration));
    co_await engine::NextFrame();
  }
}

}  // namespace Quillmarch
