/*
 * Works out how many window pixels one canvas unit covers and converts points, movements and whole
 * maps between the two spaces. The conversions all go through ScaleFactor, which combines the
 * window fit with the process-wide user scale and is computed afresh on each call, so a resized
 * window takes effect at once. Enabling and disabling enter the canvas in the UI module and take
 * it out.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/ResetHook.h"
#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"

namespace engine {

QM_REGISTER_COMPONENT(Canvas);

void Canvas::Reflect(FieldVisitor& v) {
  v("referenceResolution", m_ReferenceResolution);
  v("matchWidthOrHeight", m_MatchWidthOrHeight);
  v("sortOrder", m_SortOrder);
}

void Canvas::Awake() { RectTransform::Ensure(GetGameObject()); }

void Canvas::OnEnable() {
  Engine::Current().GetModule<UIModule>().RegisterCanvas(*this);
  m_Registered = true;
}

void Canvas::OnDisable() {
  if (!m_Registered) return;
  m_Registered = false;
  if (auto* ui = Engine::Current().FindModule<UIModule>()) ui->UnregisterCanvas(*this);
}

float Canvas::ScaleFor(Vector2 screen, Vector2 reference, float match) {
  // Sizes of zero or less would break the division or the logarithm, so they give a neutral scale.
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
  float m = std::clamp(match, 0.0f, 1.0f);
  float logW = std::log2(screen.x / reference.x);
  float logH = std::log2(screen.y / reference.y);
  // A 960 x 1080 window against 1920 x 1080 has logs -1 and 0; a match of 0.5 gives 2^-0.5, about
  // 0.71.
  return std::exp2(logW + (logH - logW) * m);
}

Vector2 Canvas::ScreenSize() const {
  if (!Engine::HasCurrent()) return m_ReferenceResolution;
  Vector2 s = Engine::Current().GetModule<Input>().ScreenSize();
  return (s.x > 0 && s.y > 0) ? s : m_ReferenceResolution;
}

namespace {
float g_UserScale = 1.0f;
const ResetHook g_Reset([] { g_UserScale = 1.0f; });
}  // namespace

void Canvas::SetUserScale(float scale) {
  // NaN would pass through clamp unchanged, so anything not finite falls back to 1.
  g_UserScale = std::isfinite(scale) ? std::clamp(scale, kMinUserScale, kMaxUserScale) : 1.0f;
}

float Canvas::UserScale() { return g_UserScale; }

float Canvas::ScaleFactor() const { return ScaleFor(ScreenSize(), m_ReferenceResolution, m_MatchWidthOrHeight) * g_UserScale; }

Vector2 Canvas::CanvasSize() const {
  Vector2 s = ScreenSize();
  float k = ScaleFactor();
  return {s.x / k, s.y / k};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
  float k = ScaleFactor();
  // The flip happens in pixels, before dividing: in a window 1080 high at scale 2, y = 80 becomes
  // 500.
  return {screen.x / k, (ScreenSize().y - screen.y) / k};
}

Vector2 Canvas::CanvasToScreen(Vector2 canvas) const {
  float k = ScaleFactor();
  return {canvas.x * k, ScreenSize().y - canvas.y * k};
}

Vector2 Canvas::ScreenDeltaToCanvas(Vector2 delta) const {
  float k = ScaleFactor();
  return {delta.x / k, -delta.y / k};
}

Affine2D Canvas::CanvasToScreenMap() const {
  float k = ScaleFactor();
  return {k, 0, 0, -k, 0, ScreenSize().y};
}

}  // namespace engine
