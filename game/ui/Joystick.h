#pragma once
// On-screen joysticks: a round background with a knob that follows the finger, turning a
// touch into two axes in -1..1 (optionally snapped to -1, 0, 1), with press, drag and
// release notifications. Kinds: FixedJoystick (the background stays where it was laid
// out), FloatingJoystick (placed where the finger lands), DynamicJoystick (placed there
// and dragged along beyond a threshold), VariableJoystick (any of them, switchable).
//
// Templates: assets/UI/JoystickFixed, JoystickFloating, JoystickDynamic, JoystickVariable
// and JumpButton. A joystick object holds the touch area (its RectTransform) with two
// children: "Background" (a round base) and "Background/Handle" (the knob).
//
// Wiring a stick to the player (what the in-game HUD does every frame while its input
// is enabled; JoystickInputFeed is a ready-made component doing the same):
//
//   auto& in = GameProj::Interface().GetSystem<InputSystem>();
//   in.SetCameraHorizontal(viewStick->Horizontal());
//   in.SetCameraVertical(viewStick->Vertical());
//   in.SetVertical(moveStick->Vertical());
//   in.SetHorizontal(moveStick->Horizontal());
//
// Desktop keys, mouse and gamepad reach a stick through SetExternalInput (see
// JoystickDesktopInput), so the knob shows them and the axes read them exactly like a
// touch: one path for every device.
#include <functional>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

enum class AxisOptions { Both = 0, Horizontal = 1, Vertical = 2 };
enum class JoystickType { Fixed = 0, Floating = 1, Dynamic = 2 };

class Joystick : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IDragHandler,
                 public engine::IPointerUpHandler {
 public:
  /// Raised on press (after the first drag step), on every drag movement, and on release.
  std::vector<std::function<void()>> onPointerDown;
  std::vector<std::function<void()>> onDrag;
  std::vector<std::function<void()>> onPointerUp;

  /// -1..1, snapped when SnapX.
  float Horizontal() const;
  /// -1..1, up positive, snapped when SnapY.
  float Vertical() const;
  engine::Vector2 Direction() const { return {Horizontal(), Vertical()}; }
  /// The raw input (after the dead zone, unsnapped).
  engine::Vector2 RawInput() const { return input; }

  /// How far the knob travels, as a fraction of the background's radius (stored non-negative).
  float HandleRange() const { return handleRange; }
  void SetHandleRange(float v) { handleRange = v < 0 ? -v : v; }
  /// Input magnitude at or below which the input reads as zero (stored non-negative).
  float DeadZone() const { return deadZone; }
  void SetDeadZone(float v) { deadZone = v < 0 ? -v : v; }
  ::AxisOptions GetAxisOptions() const { return axisOptions; }
  void SetAxisOptions(::AxisOptions o) { axisOptions = o; }
  bool SnapX() const { return snapX; }
  void SetSnapX(bool s) { snapX = s; }
  bool SnapY() const { return snapY; }
  void SetSnapY(bool s) { snapY = s; }

  /// True while a pointer holds the stick.
  bool IsPressed() const { return m_PointerId != kNoPointer; }
  /// True while the pointer with this id holds the stick.
  bool IsHeldBy(int pointerId) const { return IsPressed() && m_PointerId == pointerId; }
  /// Keyboard, mouse or pad input in -1..1 per axis; taken like a touch (dead zone, axis
  /// options, knob) while no pointer holds the stick. Zero lets the stick rest.
  void SetExternalInput(engine::Vector2 value);

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

  void Reflect(engine::FieldVisitor& v) override;
  void Start() override;

  engine::Ref<engine::RectTransform> background;
  engine::Ref<engine::RectTransform> handle;

 protected:
  /// Keeps the input above the dead zone (normalised beyond length 1), zero otherwise.
  virtual void HandleInput(float magnitude, engine::Vector2 normalised, engine::Vector2 radius);
  /// A window point as the background's anchored position inside the joystick's rectangle.
  engine::Vector2 ScreenPointToAnchoredPosition(engine::Vector2 screenPoint) const;
  /// Shown or hidden background (the floating kinds hide it at rest).
  void ShowBackground(bool show);
  /// Where the background rests when the stick shows external input without a finger.
  virtual engine::Vector2 RestPosition() const { return m_RestPosition; }
  virtual bool HidesAtRest() const { return false; }
  void Release();

  float handleRange = 1.0f;
  float deadZone = 0.0f;
  ::AxisOptions axisOptions = ::AxisOptions::Both;
  bool snapX = false;
  bool snapY = false;
  engine::Vector2 input;
  engine::Ref<engine::RectTransform> baseRect;
  engine::Ref<engine::Canvas> canvas;
  engine::Vector2 m_RestPosition;

 private:
  static constexpr int kNoPointer = -1000;
  float SnapFloat(float value, ::AxisOptions snapAxis) const;
  void ApplyOffset(engine::Vector2 offset);
  void Raise(const std::vector<std::function<void()>>& handlers);
  int m_PointerId = kNoPointer;
  bool m_External = false;
};

class FixedJoystick final : public Joystick {};
