/*
 * Keeps the process's one set of screen choices; each setter brings its input into range, then
 * returns early if nothing changed, so the generation moves only on a real change.
 */
#include "engine/platform/DisplaySettings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ResetHook.h"

namespace engine {

namespace {
DisplaySettings& Instance() {
  static DisplaySettings settings;
  return settings;
}
// Replacing the whole object also drops the toggle handler and takes the generation back to 0.
const ResetHook g_Reset([] { Instance() = DisplaySettings(); });
}  // namespace

DisplaySettings& DisplaySettings::Current() { return Instance(); }

void DisplaySettings::SetMode(WindowMode mode) {
  if (mode != WindowMode::Windowed && mode != WindowMode::Fullscreen && mode != WindowMode::Borderless) mode = WindowMode::Windowed;
  if (mode == m_Mode) return;
  m_Mode = mode;
  // Kept so that ToggleFullscreen goes back to the last kind of fullscreen used.
  if (mode != WindowMode::Windowed) m_LastFullscreen = mode;
  ++m_Generation;
}

void DisplaySettings::SetRenderScale(float scale) {
  // NaN would pass through clamp and never equal the stored scale, bumping the generation on every
  // call.
  if (!std::isfinite(scale)) scale = 1.0f;
  scale = std::clamp(scale, kMinRenderScale, 1.0f);
  if (scale == m_RenderScale) return;
  m_RenderScale = scale;
  ++m_Generation;
}

void DisplaySettings::SetVsync(bool on) {
  if (on == m_Vsync) return;
  m_Vsync = on;
  ++m_Generation;
}

void DisplaySettings::SetFrameCap(int fps) {
  fps = std::max(fps, 0);
  if (fps == m_FrameCap) return;
  m_FrameCap = fps;
  ++m_Generation;
}

void DisplaySettings::ToggleFullscreen() {
  SetMode(m_Mode == WindowMode::Windowed ? m_LastFullscreen : WindowMode::Windowed);
  if (m_OnToggle) m_OnToggle(m_Mode);
}

double DisplaySettings::WaitForCap(double frameSeconds, int cap) {
  if (cap <= 0 || !std::isfinite(frameSeconds)) return 0.0;
  // At cap 60, a 0.010 s frame leaves about 0.0067 s; a 0.020 s frame leaves 0.
  return std::max(0.0, 1.0 / cap - frameSeconds);
}

}  // namespace engine
