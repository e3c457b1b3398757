#pragma once
// What the player chose for the screen: window mode, the 3D view's resolution scale,
// vsync and a frame cap. The game sets them (from its settings screen and the stored
// values); the window front end applies a change at the start of the next frame, the
// frame loop keeps to the cap, and the headless front end ignores the screen ones. One
// set for the process, reset between tests.
#include <cstdint>
#include <functional>

namespace engine {

enum class WindowMode { Windowed = 0, Fullscreen = 1, Borderless = 2 };

class DisplaySettings {
 public:
  static DisplaySettings& Current();

  WindowMode Mode() const { return m_Mode; }
  void SetMode(WindowMode mode);
  /// Pixels of the 3D view per window pixel, 0.5..1 (the UI is always drawn at full size).
  float RenderScale() const { return m_RenderScale; }
  void SetRenderScale(float scale);
  bool Vsync() const { return m_Vsync; }
  void SetVsync(bool on);
  /// Frames per second at most; 0 for no cap.
  int FrameCap() const { return m_FrameCap; }
  void SetFrameCap(int fps);
  /// Bumped by every change; the front end compares it with what it applied last.
  uint64_t Generation() const { return m_Generation; }

  /// F11 in the window: fullscreen (borderless) and windowed swap. Runs the handler so the
  /// game's stored choice follows.
  void ToggleFullscreen();
  /// Called after ToggleFullscreen with the new mode (the game keeps its setting in step).
  void SetToggleHandler(std::function<void(WindowMode)> fn) { m_OnToggle = std::move(fn); }

  /// Seconds the loop should still wait after a frame that took `frameSeconds`, to keep to
  /// `cap` frames per second (0: none). Never negative.
  static double WaitForCap(double frameSeconds, int cap);

  static constexpr float kMinRenderScale = 0.5f;

 private:
  WindowMode m_Mode = WindowMode::Windowed;
  float m_RenderScale = 1.0f;
  bool m_Vsync = true;
  int m_FrameCap = 0;
  uint64_t m_Generation = 0;
  WindowMode m_LastFullscreen = WindowMode::Borderless;
  std::function<void(WindowMode)> m_OnToggle;
};

}  // namespace engine
