#pragma once
// The player's steering state: two move axes and two view axes, and a stop flag that
// briefly mutes the move axes. The HUD writes the axes every frame from its sticks; the
// movement states read the move axes, the follow camera the view axes.
#include "engine/arch/Architecture.h"

namespace Quillmarch {

class InputSystem final : public engine::ISystem {
 public:
  void Init() override;

  /// Move axes, -1..1; read as 0 while stopped (the stored value stays).
  float Horizontal() const { return m_isStop ? 0.0f : m_Horizontal; }
  float Vertical() const { return m_isStop ? 0.0f : m_Vertical; }
  void SetHorizontal(float v) { m_Horizontal = v; }
  void SetVertical(float v) { m_Vertical = v; }
  /// View axes, -1..1; the stop flag does not touch them.
  float CameraHorizontal() const { return m_CameraHorizontal; }
  float CameraVertical() const { return m_CameraVertical; }
  void SetCameraHorizontal(float v) { m_CameraHorizontal = v; }
  void SetCameraVertical(float v) { m_CameraVertical = v; }
  bool IsStop() const { return m_isStop; }

  /// Mutes the move axes for `waitTime` seconds of real time (runs on the persistent host).
  void StopInput(float waitTime);

 private:
  float m_Horizontal = 0.0f;
  float m_Vertical = 0.0f;
  float m_CameraHorizontal = 0.0f;
  float m_CameraVertical = 0.0f;
  bool m_isStop = false;
};

}  // namespace Quillmarch
