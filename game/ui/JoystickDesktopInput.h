#pragma once
// Desktop controls on the on-screen sticks' own path: the move keys and pad inputs (by
// default WASD / arrows and the left stick) push the move stick, the view keys, the mouse
// (right button held) and the view pad inputs (the right stick) push the view stick, and
// the jump binding (Space, the pad's south button) sends the same jump command as the
// HUD's jump button. The bindings are the player's (Controls). The sticks treat this like a finger (SetExternalInput), so
// the knob shows it and whatever reads the sticks needs no desktop case.
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Joystick;

class JoystickDesktopInput final : public engine::Component {
 public:
  engine::Ref<Joystick> moveJoystick;
  engine::Ref<Joystick> viewJoystick;
  /// View-stick deflection per window pixel of mouse movement in one frame.
  float mouseSensitivity = 0.12f;
  /// Pad stick deflection below which the pad counts as released.
  float padDeadZone = 0.2f;
  /// The jump binding sends PlayerJumpCommand.
  bool sendJump = true;

  void Reflect(engine::FieldVisitor& v) override;
  /// Makes sure the player's bindings exist (they are made on first use), so that the
  /// first frame of play does not make them.
  void Awake() override;
  void Update() override;

  /// Keyboard move vector (-1, 0 or 1 per axis) from the bound move keys.
  static engine::Vector2 KeyboardMove();

 private:
  engine::Vector2 PadStick(bool move) const;
  engine::Vector2 m_LastMouse;
  bool m_MouseLook = false;
};
