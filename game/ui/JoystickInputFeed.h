#pragma once
// Writes two sticks into the input system every frame: the view stick into the view
// axes, then the move stick into the move axes. The Playground uses it; a HUD panel can
// do the same in its own update (see Joystick.h) or carry this component.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Joystick;

class JoystickInputFeed final : public engine::Component {
 public:
  engine::Ref<Joystick> moveJoystick;
  engine::Ref<Joystick> viewJoystick;
  /// While false nothing is written (a level's countdown, a hidden HUD).
  bool feeding = true;

  void Reflect(engine::FieldVisitor& v) override;
  void Update() override;
};
