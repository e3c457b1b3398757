#pragma once
// A floating joystick whose background follows a finger that pulls beyond
// `moveThreshold` radii from its centre.
#include "game/ui/FloatingJoystick.h"

class DynamicJoystick final : public FloatingJoystick {
 public:
  float MoveThreshold() const { return moveThreshold; }
  void SetMoveThreshold(float v) { moveThreshold = v < 0 ? -v : v; }
  void Reflect(engine::FieldVisitor& v) override;
  void Start() override;

 protected:
  void HandleInput(float magnitude, engine::Vector2 normalised, engine::Vector2 radius) override;

 private:
  float moveThreshold = 1.0f;
};
