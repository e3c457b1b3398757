/*
 * Each frame one source is chosen per stick: keys come first, then for the view stick the mouse,
 * and the pad only when those give zero. The result goes to SetExternalInput even when it is zero,
 * since that is what returns a stick to rest. The jump command is sent apart from the sticks.
 */
#include "game/ui/JoystickDesktopInput.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/character/Controls.h"
#include "game/core/GameCommands.h"
#include "game/core/GameProj.h"
#include "game/ui/Joystick.h"

using engine::Input;
using engine::Vector2;

QM_REGISTER_COMPONENT(JoystickDesktopInput);

void JoystickDesktopInput::Reflect(engine::FieldVisitor& v) {
  v("moveJoystick", moveJoystick);
  v("viewJoystick", viewJoystick);
  v("mouseSensitivity", mouseSensitivity);
  v("padDeadZone", padDeadZone);
  v("sendJump", sendJump);
}

void JoystickDesktopInput::Awake() { Quillmarch::Controls::Bindings(); }

Vector2 JoystickDesktopInput::KeyboardMove() { return Quillmarch::Controls::KeyMove(); }

Vector2 JoystickDesktopInput::PadStick(bool move) const {
  return move ? Quillmarch::Controls::PadMove(padDeadZone) : Quillmarch::Controls::PadView(padDeadZone);
}

void JoystickDesktopInput::Update() {
  const Input& in = Input::Get();
  if (auto* move = moveJoystick.Get()) {
    Vector2 m = KeyboardMove();
    if (m.x == 0 && m.y == 0) m = PadStick(true);
    move->SetExternalInput(m);
  }
  if (auto* view = viewJoystick.Get()) {
    Vector2 v = Quillmarch::Controls::KeyView();
    Vector2 mouse = in.MousePosition();
    if (in.GetMouseButton(1)) {
      // The first frame of a hold only sets m_MouseLook; movement counts from the next frame on.
      if (m_MouseLook && v.x == 0 && v.y == 0) {
        Vector2 d = mouse - m_LastMouse;  // window pixels, y down
        // At a sensitivity of 0.12, 5 pixels to the right give 0.6, and 9 pixels give 1.08, cut to
        // 1. The y sign is turned because the sticks count up as positive.
        v = {std::clamp(d.x * mouseSensitivity, -1.0f, 1.0f), std::clamp(-d.y * mouseSensitivity, -1.0f, 1.0f)};
      }
      m_MouseLook = true;
    } else {
      m_MouseLook = false;
    }
    m_LastMouse = mouse;
    if (v.x == 0 && v.y == 0) v = PadStick(false);
    view->SetExternalInput(v);
  }
  if (sendJump && Quillmarch::Controls::Pressed(Quillmarch::ControlAction::Jump))
    Quillmarch::GameProj::Interface().SendCommand<Quillmarch::UI::PlayerJumpCommand>();
}
