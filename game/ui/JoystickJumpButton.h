#pragma once
// The round jump button beside the sticks: a press (not a release, so the jump is as
// quick as a key) sends PlayerJumpCommand, the same command as Space and the pad's
// south button. With `infinite` it sends PlayerInfiniteJumpCommand instead.
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"

class JoystickJumpButton final : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  bool infinite = false;
  void Reflect(engine::FieldVisitor& v) override { v("infinite", infinite); }
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
};
