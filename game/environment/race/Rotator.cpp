/*
 * Spins a rigidbody about its own up axis by a fixed angle per physics step; without a body it
 * logs an error once and stays idle.
 */
#include "game/environment/race/Rotator.h"

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace Quillmarch::Environment {

QM_REGISTER_COMPONENT(Rotator);

void Rotator::Reflect(engine::FieldVisitor& v) { v("rotateSpeed", rotateSpeed); }

void Rotator::Start() {
  m_Rigidbody = GetComponent<engine::Rigidbody>();
  if (!m_Rigidbody) engine::Log::Error("Rigidbody component is missing!");
}

void Rotator::FixedUpdate() {
  if (!m_Rigidbody) return;
  const float step = rotateSpeed * engine::Engine::Current().GetClock().FixedDeltaTime();
  // The step multiplies on the right, which applies it in the body's local frame. At 100 degrees
  // per second and a 0.02 s step it is 2 degrees.
  m_Rigidbody->MoveRotation(m_Rigidbody->Rotation() * engine::Quaternion::AngleAxis(step, engine::Vector3::Up()));
}

}  // namespace Quillmarch::Environment
