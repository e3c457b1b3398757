#pragma once
// Keyboard, mouse, touch and gamepad state, fed by the front end (or by tests) between
// frames and published at the start of the next frame. The mouse acts as one pointer
// (id -1) and each touch as another (its finger id, 0 and up), so that the UI's pointer
// events serve mouse and touch alike. Positions are window pixels, origin top-left, y down.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/math/Vector2.h"

namespace engine {

enum class Key : uint16_t {
  Unknown = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Space, Enter, Escape, Tab, Backspace, Delete,
  Up, Down, Left, Right,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
  static constexpr int kMouse = -1;
  int pointerId = kMouse;
  PointerPhase phase = PointerPhase::Move;
  Vector2 position;  // window pixels
};

enum class GamepadButton : uint8_t { South, East, West, North, Start, Back, LeftShoulder, RightShoulder, DPadUp, DPadDown, DPadLeft, DPadRight, Count };
enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

/// Sent on the global bus at the start of the frame in which the window gained or lost the
/// keyboard focus (minimising counts as a loss). The headless front end never sends it.
struct WindowFocusEvent {
  bool focused = true;
};

class Input final : public EngineModule {
 public:
  /// The running engine's input module.
  static Input& Get();
  int Order() const override { return -100; }

  // ---- state, valid during a frame
  bool GetKey(Key k) const { return m_Keys[Index(k)]; }
  /// Went down this frame.
  bool GetKeyDown(Key k) const { return m_Down[Index(k)]; }
  bool GetKeyUp(Key k) const { return m_Up[Index(k)]; }
  Vector2 MousePosition() const { return m_MousePosition; }
  bool GetMouseButton(int button) const { return button >= 0 && button < 3 && m_MouseButtons[static_cast<size_t>(button)]; }
  /// Wheel steps this frame (positive away from the user).
  float MouseScroll() const { return m_Scroll; }
  /// This frame's pointer events, in the order they happened.
  const std::vector<PointerEvent>& PointerEvents() const { return m_Events; }
  /// Touches currently down (finger ids).
  const std::vector<int>& ActiveTouches() const { return m_ActiveTouches; }
  bool GamepadConnected() const { return m_PadConnected; }
  /// -1..1; y is up-positive for sticks; triggers 0..1.
  float GetGamepadAxis(GamepadAxis a) const { return m_PadAxes[static_cast<size_t>(a)]; }
  /// The axis as it was in the frame before (a stick pushed past a point this frame).
  float GetGamepadAxisBefore(GamepadAxis a) const { return m_PadAxesBefore[static_cast<size_t>(a)]; }
  bool GetGamepadButton(GamepadButton b) const { return m_PadButtons[static_cast<size_t>(b)]; }
  bool GetGamepadButtonDown(GamepadButton b) const { return m_PadDown[static_cast<size_t>(b)]; }
  bool HasFocus() const { return m_Focus; }
  /// Focus changed this frame (WindowFocusEvent has been sent).
  bool FocusChanged() const { return m_FocusChanged; }
  /// Window size in pixels (the canvas scales to it).
  Vector2 ScreenSize() const { return m_ScreenSize; }

  // ---- feeding: front ends and tests; takes effect at the next frame's start
  void InjectKey(Key k, bool down);
  void InjectMouseMove(Vector2 position);
  void InjectMouseButton(int button, bool down, Vector2 position);
  void InjectScroll(float steps);
  void InjectTouch(int fingerId, PointerPhase phase, Vector2 position);
  void InjectGamepadConnected(bool connected);
  void InjectGamepadAxis(GamepadAxis a, float value);
  void InjectGamepadButton(GamepadButton b, bool down);
  void InjectFocus(bool focused);
  void SetScreenSize(Vector2 size) { m_ScreenSize = size; }

  void OnFrameBegin() override;

 private:
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  enum class Kind : uint8_t { Key, MouseMove, MouseButton, Scroll, Touch, PadConnected, PadAxis, PadButton, Focus };
  struct Raw {
    Kind kind;
    int code;
    bool down;
    float value;
    PointerPhase phase;
    Vector2 position;
  };

  std::vector<Raw> m_Queue;
  std::vector<PointerEvent> m_Events;
  std::array<bool, static_cast<size_t>(Key::Count)> m_Keys{}, m_Down{}, m_Up{};
  std::array<bool, 3> m_MouseButtons{};
  Vector2 m_MousePosition;
  float m_Scroll = 0.0f;
  std::vector<int> m_ActiveTouches;
  bool m_PadConnected = false;
  std::array<float, static_cast<size_t>(GamepadAxis::Count)> m_PadAxes{}, m_PadAxesBefore{};
  std::array<bool, static_cast<size_t>(GamepadButton::Count)> m_PadButtons{}, m_PadDown{};
  bool m_Focus = true;
  bool m_FocusChanged = false;
  Vector2 m_ScreenSize{1920, 1080};
};

}  // namespace engine
