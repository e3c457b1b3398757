#pragma once
// The sun: a directional light shining along its object's forward (+z) axis. The first
// enabled light lights the scene and, with shadows on, casts soft shadows from one
// shadow map around the camera. Scene fields:
//   { "type": "Light", "color": "#fff4e0", "intensity": 1.0, "shadows": true,
//     "shadowStrength": 0.55, "shadowDistance": 40 }
#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class Light final : public Component {
 public:
  const Color& GetColor() const { return m_Color; }
  void SetColor(const Color& c) { m_Color = c; }
  float Intensity() const { return m_Intensity; }
  void SetIntensity(float i) { m_Intensity = i; }
  bool Shadows() const { return m_Shadows; }
  void SetShadows(bool on) { m_Shadows = on; }
  /// How much of the sun a shadow takes away, 0..1.
  float ShadowStrength() const { return m_ShadowStrength; }
  /// Shadows are drawn up to this distance from the camera, metres.
  float ShadowDistance() const { return m_ShadowDistance; }

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Color m_Color = Color::Hex(0xfff4e0);
  float m_Intensity = 1.0f;
  bool m_Shadows = true;
  float m_ShadowStrength = 0.55f;
  float m_ShadowDistance = 40.0f;
};

}  // namespace engine
