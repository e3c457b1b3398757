#pragma once
// The one place the player's steering lives: two move axes, two view axes and a stop
// flag that briefly mutes the move axes. The HUD (or the Playground's sticks) writes the
// axes every frame from its joysticks; the player's movement states read the move axes,
// the follow camera the view axes. Axes are in -1..1, stick right and up positive.
#include "engine/arch/Architecture.h"
#include "engine/time/Routine.h"

namespace Quillmarch {

class InputSystem final : public engine::ISystem {
 public:
  /// Move axis, stick right positive; reads 0 while input is stopped.
  float Horizontal() const { return m_isStop ? 0.0f : m_Horizontal; }
  /// Kept while stopped, so the value is back when the stop ends.
  void SetHorizontal(float v) { m_Horizontal = v; }
  /// Move axis, stick up positive; reads 0 while input is stopped.
  float Vertical() const { return m_isStop ? 0.0f : m_Vertical; }
  void SetVertical(float v) { m_Vertical = v; }
  /// View axis about the vertical (right positive); the stop does not touch it.
  float CameraHorizontal() const { return m_CameraHorizontal; }
  void SetCameraHorizontal(float v) { m_CameraHorizontal = v; }
  /// View tilt axis (up positive); the stop does not touch it.
  float CameraVertical() const { return m_CameraVertical; }
  void SetCameraVertical(float v) { m_CameraVertical = v; }
  bool IsStopped() const { return m_isStop; }

  /// Nothing to load: the axes start at rest.
  void Init() override {}
  /// All four axes to 0; the stop flag is left alone.
  void ResetAxes();
  /// Mutes the move axes for `waitTime` seconds of real time, on the persistent routine
  /// host (a scene change does not cut it short). Overlapping stops are independent: the
  /// first to end clears the flag.
  void StopInput(float waitTime);

 private:
  engine::Routine StopInputSync(float waitTime);

  float m_Horizontal = 0.0f;
  float m_Vertical = 0.0f;
  float m_CameraHorizontal = 0.0f;
  float m_CameraVertical = 0.0f;
  bool m_isStop = false;
};

}  // namespace Quillmarch
