/*
 * Enters a camera in the render module's list while it is enabled, and converts between world
 * space and window pixels. Both conversions combine the transform's view matrix with a projection
 * shaped by the module's viewport size. The matrices are rebuilt on every call, not stored.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

QM_REGISTER_COMPONENT(Camera);

void Camera::Reflect(FieldVisitor& v) {
  v("fieldOfView", m_FieldOfView);
  v("near", m_Near);
  v("far", m_Far);
  v("depth", m_Depth);
  v("skyGradient", m_SkyGradient);
  v("skyTop", m_SkyTop);
  v("skyBottom", m_SkyBottom);
  v("clearColor", m_ClearColor);
  v("fogStart", m_FogStart);
  v("fogEnd", m_FogEnd);
}

Camera* Camera::Main() {
  if (!Engine::HasCurrent()) return nullptr;
  RenderModule* rm = Engine::Current().FindModule<RenderModule>();
  if (!rm) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : rm->Cameras()) {
    if (!c) continue;
    // A tagged camera wins wherever it stands in the list; the first non-null one is only the
    // fallback.
    if (c->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

void Camera::OnEnable() { RenderModule::Get().Add(*this); }
void Camera::OnDisable() {
  // With no current engine there is no module to leave.
  if (Engine::HasCurrent()) RenderModule::Get().Remove(*this);
}

float Camera::Aspect() const {
  Vector2 size = Engine::HasCurrent() ? RenderModule::Get().ViewportSize() : Vector2(16, 9);
  // A zero height would divide by zero, so it falls back to 16:9.
  return size.y > 0 ? size.x / size.y : 16.0f / 9.0f;
}

Matrix4 Camera::ViewMatrix() const { return Matrix4::View(GetTransform().Position(), GetTransform().Rotation()); }

Matrix4 Camera::ProjectionMatrix() const { return Matrix4::Perspective(m_FieldOfView, Aspect(), m_Near, m_Far); }

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  Vector2 size = RenderModule::Get().ViewportSize();
  Matrix4 view = ViewMatrix();
  Vector3 v = view.MultiplyPoint3x4(world);
  Vector4 clip = ProjectionMatrix() * Vector4{v.x, v.y, v.z, 1.0f};
  float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  float ndcX = clip.x / w, ndcY = clip.y / w;
  // NDC y points up and pixels down, hence the flip: ndcY 0.5 in a 720-pixel-high window gives
  // (0.5 - 0.25) * 720 = 180.
  return {(ndcX * 0.5f + 0.5f) * size.x, (0.5f - ndcY * 0.5f) * size.y, v.z};
}

Ray Camera::ScreenPointToRay(const Vector2& pixel) const {
  Vector2 size = RenderModule::Get().ViewportSize();
  float ndcX = pixel.x / size.x * 2.0f - 1.0f;
  float ndcY = 1.0f - pixel.y / size.y * 2.0f;
  Matrix4 inv = (ProjectionMatrix() * ViewMatrix()).Inverse();
  // Unprojects the pixel at GL's near (-1) and far (1) depths; the ray runs from one towards the
  // other.
  Vector3 nearP = inv.MultiplyPoint({ndcX, ndcY, -1.0f});
  Vector3 farP = inv.MultiplyPoint({ndcX, ndcY, 1.0f});
  return {nearP, (farP - nearP).Normalized()};
}

}  // namespace engine
