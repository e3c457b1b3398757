#pragma once
// A perspective camera. The view fills the window; cameras draw in ascending `depth`,
// the first one clears to its sky gradient (or flat clear colour), later ones draw over
// it. Scene fields:
//   { "type": "Camera", "fieldOfView": 50, "near": 0.3, "far": 500, "depth": 0,
//     "skyGradient": true, "skyTop": "#7ec8f5", "skyBottom": "#fde7f3",
//     "clearColor": "#8fd3ff", "fogStart": 60, "fogEnd": 300 }
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Matrix4.h"
#include "engine/render/Ray.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera final : public Component {
 public:
  /// The first enabled camera tagged "MainCamera", else the first enabled camera; null when none.
  static Camera* Main();

  /// Vertical field of view in degrees.
  float FieldOfView() const { return m_FieldOfView; }
  void SetFieldOfView(float deg) { m_FieldOfView = deg; }
  /// Near and far clip distances in metres.
  float Near() const { return m_Near; }
  float Far() const { return m_Far; }
  void SetClipPlanes(float nearZ, float farZ) { m_Near = nearZ, m_Far = farZ; }
  int Depth() const { return m_Depth; }
  bool SkyGradient() const { return m_SkyGradient; }
  const Color& SkyTop() const { return m_SkyTop; }
  const Color& SkyBottom() const { return m_SkyBottom; }
  const Color& ClearColor() const { return m_ClearColor; }
  void SetSky(const Color& top, const Color& bottom) { m_SkyTop = top, m_SkyBottom = bottom, m_SkyGradient = true; }
  /// Distance fog towards the sky's bottom colour, metres from the camera.
  float FogStart() const { return m_FogStart; }
  float FogEnd() const { return m_FogEnd; }

  /// Width over height of the window the camera draws to.
  float Aspect() const;
  Matrix4 ViewMatrix() const;
  Matrix4 ProjectionMatrix() const;

  /// Window pixels (origin top-left, y down) of a world point; z is its distance in
  /// front of the camera in metres (negative behind it).
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  /// The world ray through a window pixel (origin top-left, y down), from the near plane.
  Ray ScreenPointToRay(const Vector2& pixel) const;

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float m_FieldOfView = 60.0f;
  float m_Near = 0.3f;
  float m_Far = 1000.0f;
  int m_Depth = 0;
  bool m_SkyGradient = true;
  Color m_SkyTop = Color::Hex(0x6ec3f4);
  Color m_SkyBottom = Color::Hex(0xfbe3f0);
  Color m_ClearColor = Color::Hex(0x8fd3ff);
  float m_FogStart = 80.0f;
  float m_FogEnd = 400.0f;
};

}  // namespace engine
