/*
 * Places and hides the background around the base Joystick's press handling. Fixed leaves it where
 * it was laid out; the other kinds move it to the press and hide it on release, and Dynamic also
 * drags it after the finger.
 */
#include "game/ui/VariableJoystick.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

QM_REGISTER_COMPONENT(VariableJoystick);

void VariableJoystick::Reflect(engine::FieldVisitor& v) {
  Joystick::Reflect(v);
  v("moveThreshold", moveThreshold);
  v("joystickType", joystickType);
}

void VariableJoystick::Start() {
  Joystick::Start();
  // Must come before SetMode, which in Fixed mode writes fixedPosition back to the background.
  if (auto* bg = background.Get()) fixedPosition = bg->AnchoredPosition();
  SetMode(joystickType);
}

void VariableJoystick::SetMode(JoystickType type) {
  joystickType = type;
  if (type == JoystickType::Fixed) {
    if (auto* bg = background.Get()) bg->SetAnchoredPosition(fixedPosition);
    ShowBackground(true);
  } else {
    ShowBackground(false);
  }
}

void VariableJoystick::OnPointerDown(engine::PointerEventData& e) {
  // A second finger must not move the background away from the one holding the stick.
  if (IsPressed()) return;
  if (joystickType != JoystickType::Fixed) {
    if (auto* bg = background.Get()) bg->SetAnchoredPosition(ScreenPointToAnchoredPosition(e.position));
    ShowBackground(true);
  }
  Joystick::OnPointerDown(e);
}

void VariableJoystick::OnPointerUp(engine::PointerEventData& e) {
  if (!IsHeldBy(e.pointerId)) return;
  if (joystickType != JoystickType::Fixed) ShowBackground(false);
  Joystick::OnPointerUp(e);
}

void VariableJoystick::HandleInput(float magnitude, engine::Vector2 normalised, engine::Vector2 radius) {
  if (joystickType == JoystickType::Dynamic && magnitude > moveThreshold && IsPressed()) {
    // Only the excess over the threshold moves the background: threshold 1, magnitude 1.5,
    // direction (1, 0) and radius (64, 64) shift it by 32 in x.
    engine::Vector2 difference = normalised * (magnitude - moveThreshold);
    if (auto* bg = background.Get()) bg->SetAnchoredPosition(bg->AnchoredPosition() + engine::Vector2{difference.x * radius.x, difference.y * radius.y});
  }
  Joystick::HandleInput(magnitude, normalised, radius);
}
