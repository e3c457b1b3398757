#pragma once
// A joystick whose background appears where the finger lands and hides on release.
#include "game/ui/Joystick.h"

class FloatingJoystick : public Joystick {
 public:
  void Start() override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

 protected:
  bool HidesAtRest() const override { return true; }
};
