#include "game/ui/JoystickDesktopInput.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameCommands.h"
#include "game/core/GameProj.h"
#include "game/ui/Joystick.h"

using engine::Input;
using engine::Key;
using engine::Vector2;

QM_REGISTER_COMPONENT(JoystickDesktopInput);

void JoystickDesktopInput::Reflect(engine::FieldVisitor& v) {
  v("moveJoystick", moveJoystick);
  v("viewJoystick", viewJoystick);
  v("mouseSensitivity", mouseSensitivity);
  v("padDeadZone", padDeadZone);
  v("sendJump", sendJump);
}

Vector2 JoystickDesktopInput::KeyboardMove() {
  const Input& in = Input::Get();
  Vector2 m;
  if (in.GetKey(Key::A) || in.GetKey(Key::Left)) m.x -= 1;
  if (in.GetKey(Key::D) || in.GetKey(Key::Right)) m.x += 1;
  if (in.GetKey(Key::W) || in.GetKey(Key::Up)) m.y += 1;
  if (in.GetKey(Key::S) || in.GetKey(Key::Down)) m.y -= 1;
  return m;
}

Vector2 JoystickDesktopInput::PadStick(bool left) const {
  const Input& in = Input::Get();
  if (!in.GamepadConnected()) return {};
  Vector2 s = left ? Vector2{in.GetGamepadAxis(engine::GamepadAxis::LeftX), in.GetGamepadAxis(engine::GamepadAxis::LeftY)}
                   : Vector2{in.GetGamepadAxis(engine::GamepadAxis::RightX), in.GetGamepadAxis(engine::GamepadAxis::RightY)};
  return s.Magnitude() > padDeadZone ? s : Vector2{};
}

void JoystickDesktopInput::Update() {
  const Input& in = Input::Get();
  if (auto* move = moveJoystick.Get()) {
    Vector2 m = KeyboardMove();
    if (m.x == 0 && m.y == 0) m = PadStick(true);
    move->SetExternalInput(m);
  }
  if (auto* view = viewJoystick.Get()) {
    Vector2 v;
    Vector2 mouse = in.MousePosition();
    if (in.GetMouseButton(1)) {
      if (m_MouseLook) {
        Vector2 d = mouse - m_LastMouse;  // window pixels, y down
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
  if (sendJump && (in.GetKeyDown(Key::Space) || in.GetGamepadButtonDown(engine::GamepadButton::South)))
    Quillmarch::GameProj::Interface().SendCommand<Quillmarch::UI::PlayerJumpCommand>();
}
