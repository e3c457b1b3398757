/*
 * Drags the floating joystick's background along once the finger pulls past a threshold.
 */
#include "game/ui/DynamicJoystick.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

QM_REGISTER_COMPONENT(DynamicJoystick);

void DynamicJoystick::Reflect(engine::FieldVisitor& v) {
  FloatingJoystick::Reflect(v);
  v("moveThreshold", moveThreshold);
}

void DynamicJoystick::Start() {
  // Reflect exposes the field directly, so the setter is applied here to drop a minus sign.
  SetMoveThreshold(moveThreshold);
  FloatingJoystick::Start();
}

void DynamicJoystick::HandleInput(float magnitude, engine::Vector2 normalised, engine::Vector2 radius) {
  if (magnitude > moveThreshold && IsPressed()) {
    // With threshold 1, magnitude 1.5 straight right and radius 100, the background moves 0.5 *
    // 100 = 50 right.
    engine::Vector2 difference = normalised * (magnitude - moveThreshold);
    if (auto* bg = background.Get()) bg->SetAnchoredPosition(bg->AnchoredPosition() + engine::Vector2{difference.x * radius.x, difference.y * radius.y});
  }
  Joystick::HandleInput(magnitude, normalised, radius);
}
