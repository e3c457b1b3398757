/*
 * Exchanges a light's settings with a FieldVisitor by name, and keeps the light listed in
 * RenderModule from enable to disable.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

QM_REGISTER_COMPONENT(Light);

void Light::Reflect(FieldVisitor& v) {
  v("color", m_Color);
  v("intensity", m_Intensity);
  v("shadows", m_Shadows);
  v("shadowStrength", m_ShadowStrength);
  v("shadowDistance", m_ShadowDistance);
}

void Light::OnEnable() { RenderModule::Get().Add(*this); }
void Light::OnDisable() {
  // Removal is skipped when no engine is current.
  if (Engine::HasCurrent()) RenderModule::Get().Remove(*this);
}

}  // namespace engine
