/*
 * Places the joystick under the first finger down and hides it when that finger lifts.
 */
#include "game/ui/FloatingJoystick.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

QM_REGISTER_COMPONENT(FloatingJoystick);

void FloatingJoystick::Start() {
  Joystick::Start();
  ShowBackground(false);
}

void FloatingJoystick::OnPointerDown(engine::PointerEventData& e) {
  // A second finger must not pull the background away from the one holding it.
  if (IsPressed()) return;
  if (auto* bg = background.Get()) bg->SetAnchoredPosition(ScreenPointToAnchoredPosition(e.position));
  ShowBackground(true);
  Joystick::OnPointerDown(e);
}

void FloatingJoystick::OnPointerUp(engine::PointerEventData& e) {
  if (!IsHeldBy(e.pointerId)) return;
  ShowBackground(false);
  Joystick::OnPointerUp(e);
}
