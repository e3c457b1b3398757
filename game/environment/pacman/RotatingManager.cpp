/*
 * Advances the shared angle by speed times game time and publishes it through a Bindable, which
 * pushes each change to its observers.
 */
#include "game/environment/pacman/RotatingManager.h"

#include "engine/core/Engine.h"
#include "engine/scene/ComponentRegistry.h"

namespace Quillmarch::Environment {

QM_REGISTER_COMPONENT(RotatingManager);

void RotatingManager::Reflect(engine::FieldVisitor& v) { v("rotationSpeed", rotationSpeed); }

void RotatingManager::Update() {
  const float dt = engine::Engine::Current().GetClock().DeltaTime();
  // From 355 degrees, a 10-degree step publishes 365 and then 5.
  currentRotation.SetValue(currentRotation.Value() + rotationSpeed * dt);
  // Observers hear the unwrapped value first, then the wrapped one.
  if (currentRotation.Value() >= 360.0f) currentRotation.SetValue(currentRotation.Value() - 360.0f);
}

}  // namespace Quillmarch::Environment
