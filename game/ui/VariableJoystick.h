#pragma once
// A joystick that behaves as the fixed, floating or dynamic kind, switchable at run time.
#include "game/ui/Joystick.h"

class VariableJoystick final : public Joystick {
 public:
  float MoveThreshold() const { return moveThreshold; }
  void SetMoveThreshold(float v) { moveThreshold = v < 0 ? -v : v; }
  JoystickType Type() const { return joystickType; }
  /// Fixed: back at its laid-out place and shown; otherwise hidden until pressed.
  void SetMode(JoystickType type);

  void Reflect(engine::FieldVisitor& v) override;
  void Start() override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

 protected:
  void HandleInput(float magnitude, engine::Vector2 normalised, engine::Vector2 radius) override;
  bool HidesAtRest() const override { return joystickType != JoystickType::Fixed; }
  engine::Vector2 RestPosition() const override { return fixedPosition; }

 private:
  float moveThreshold = 1.0f;
  JoystickType joystickType = JoystickType::Fixed;
  engine::Vector2 fixedPosition;
};
