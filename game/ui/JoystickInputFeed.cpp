/*
 * Copies the sticks' axes into InputSystem through Horizontal and Vertical, so the dead zone and
 * snapping are already applied. A stick that is not set leaves its axes unwritten.
 */
#include "game/ui/JoystickInputFeed.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/character/InputSystem.h"
#include "game/core/GameProj.h"
#include "game/ui/Joystick.h"

QM_REGISTER_COMPONENT(JoystickInputFeed);

void JoystickInputFeed::Reflect(engine::FieldVisitor& v) {
  v("moveJoystick", moveJoystick);
  v("viewJoystick", viewJoystick);
  v("feeding", feeding);
}

void JoystickInputFeed::Update() {
  // No zeros are written on this path, so switching feeding off does not itself clear axes set
  // earlier.
  if (!feeding) return;
  auto& in = Quillmarch::GameProj::Interface().GetSystem<Quillmarch::InputSystem>();
  if (auto* view = viewJoystick.Get()) {
    in.SetCameraHorizontal(view->Horizontal());
    in.SetCameraVertical(view->Vertical());
  }
  if (auto* move = moveJoystick.Get()) {
    in.SetVertical(move->Vertical());
    in.SetHorizontal(move->Horizontal());
  }
}
