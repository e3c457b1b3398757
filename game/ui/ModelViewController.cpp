/*
 * Turns and moves the displayed model in answer to events. Rotation events from the touch field
 * just store targetAngle, and Update applies it to the model on the next frame. Position events
 * start a MoveToPosition coroutine towards one of the two spots found in Awake. Start subscribes
 * on two channels, the global bus for turning and the GameProj interface for moving, so senders
 * must use the matching one.
 */
#include "game/ui/ModelViewController.h"

#include "engine/arch/EventBus.h"
#include "engine/core/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/Events.h"
#include "game/core/GameProj.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(ModelViewController);

namespace {

// Normalised interpolation that may run past its end (t > 1), taking the short way round.
engine::Quaternion NlerpUnclamped(const engine::Quaternion& a, const engine::Quaternion& b, float t) {
  // A quaternion and its negation are the same rotation; flipping b when the dot product is
  // negative avoids the long way round.
  const float sign = engine::Quaternion::Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  engine::Quaternion q(a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
                       a.w + (sign * b.w - a.w) * t);
  return q.Normalized();
}

}  // namespace

void ModelViewController::Reflect(engine::FieldVisitor& v) {
  v("rotationSpeed", rotationSpeed);
  v("targetAngle", targetAngle);
}

void ModelViewController::Awake() {
  m_ModelPos = GetTransform().Find("Model");
  m_StorePos = GetTransform().Find("StorePos");
  m_MainMenuPos = GetTransform().Find("MainMenuPos");
}

void ModelViewController::Start() {
  auto& global = engine::EventBus::Global();
  // The minus sign turns the model against the axis: at speed 180, a range of 0.5 gives -90
  // degrees.
  global.Register<RotateModelPosEvent>([this](const RotateModelPosEvent& e) { targetAngle = -(e.range * rotationSpeed); })
      .UnRegisterWhenGameObjectDestroyed(*this);
  global.Register<ResetModelPosEvent>([this](const ResetModelPosEvent&) { targetAngle = 0.0f; })
      .UnRegisterWhenGameObjectDestroyed(*this);
  auto& proj = GameProj::Interface();
  proj.RegisterEvent<ToMainMenuPosEvent>([this](const ToMainMenuPosEvent&) { ToMainMenuPos(); })
      .UnRegisterWhenGameObjectDestroyed(*this);
  proj.RegisterEvent<ToStorePosEvent>([this](const ToStorePosEvent&) { ToStorePos(); }).UnRegisterWhenGameObjectDestroyed(*this);
}

void ModelViewController::Update() {
  engine::Transform* model = m_ModelPos.Get();
  if (!model) return;
  const engine::Quaternion held = engine::Quaternion::Euler(0.0f, targetAngle, 0.0f);
  // Skips the write while the model already has the held rotation.
  if (!(model->LocalRotation() == held)) model->SetLocalRotation(held);
}

void ModelViewController::ToMainMenuPos() {
  // Without the model or the spot, the call does nothing.
  if (m_ModelPos && m_MainMenuPos)
    StartCoroutine(MoveToPosition(m_ModelPos, m_MainMenuPos->LocalPosition(), m_MainMenuPos->LocalRotation(), 1.0f));
}

void ModelViewController::ToStorePos() {
  if (m_ModelPos && m_StorePos)
    StartCoroutine(MoveToPosition(m_ModelPos, m_StorePos->LocalPosition(), m_StorePos->LocalRotation(), 1.0f));
}

engine::Routine ModelViewController::MoveToPosition(engine::Ref<engine::Transform> model, engine::Vector3 targetPosition,
                                                    engine::Quaternion targetRotation, float speed) {
  float t = 0.0f;
  do {
    const float dt = engine::Engine::Current().GetClock().DeltaTime();
    if (dt <= 0.0f) {
      // Each step closes a share t of what is left, so with the clock stopped the model
      // would still creep on; it stands still instead.
      co_await engine::NextFrame();
      // In a do-while loop, continue goes to the condition; t is unchanged and below 1, so the
      // move goes on waiting.
      continue;
    }
    t += dt * speed;
    engine::Transform* m = model.Get();
    if (!m) co_return;
    // Starts from the current position, so the steps compound. With steps of 0.25 the distance
    // left is 0.75, 0.375, 0.094 and then 0 of the whole. With steps of 0.4, t ends at 1.2 and the
    // model stops slightly past the target, by 0.024 of the way.
    m->SetLocalPosition(engine::Vector3::LerpUnclamped(m->LocalPosition(), targetPosition, t));
    m->SetLocalRotation(NlerpUnclamped(m->LocalRotation(), targetRotation, t));
    co_await engine::NextFrame();
  } while (t < 1.0f);
}

}  // namespace Quillmarch::UI
