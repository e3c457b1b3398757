/*
 * Holds a number inside a range and mirrors it onto two optional child rectangles. A new value or
 * range goes through Snap and then Place, so the number is in range before anything is positioned
 * from it. Pointer presses, drags and key steps end in SetValue, the one path that raises the
 * event; SetRange and SetValueWithoutNotify stay silent.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace engine {

QM_REGISTER_COMPONENT(Slider);

void Slider::Reflect(FieldVisitor& v) {
  v("minValue", m_MinValue);
  v("maxValue", m_MaxValue);
  v("step", m_Step);
  v("value", m_Value);
  v("fill", m_Fill);
  v("handle", m_Handle);
}

void Slider::Awake() {
  RectTransform::Ensure(GetGameObject());
  // std::clamp in Snap is undefined when the low bound exceeds the high one, so reversed field
  // values are put in order first.
  if (m_MaxValue < m_MinValue) std::swap(m_MinValue, m_MaxValue);
  m_Value = Snap(m_Value);
  Place();
}

void Slider::SetRange(float min, float max, float step) {
  m_MinValue = std::min(min, max);
  m_MaxValue = std::max(min, max);
  m_Step = std::max(step, 0.0f);
  m_Value = Snap(m_Value);
  Place();
}

float Slider::Snap(float v) const {
  // NaN would pass through std::clamp unchanged, so it and the infinities become the minimum.
  if (!std::isfinite(v)) v = m_MinValue;
  v = std::clamp(v, m_MinValue, m_MaxValue);
  // Steps count from the minimum, not from zero. With range 0..1 and step 0.35, 1.0 is 2.86 steps,
  // rounds to 3, and the resulting 1.05 is capped to 1.
  if (m_Step > 0.0f) v = std::min(m_MinValue + std::round((v - m_MinValue) / m_Step) * m_Step, m_MaxValue);
  return v;
}

float Slider::NormalizedValue() const {
  const float range = m_MaxValue - m_MinValue;
  return range > 0.0f ? (m_Value - m_MinValue) / range : 0.0f;
}

void Slider::SetValueWithoutNotify(float v) {
  m_Value = Snap(v);
  Place();
}

void Slider::SetValue(float v) {
  const float before = m_Value;
  SetValueWithoutNotify(v);
  // Compared after snapping, so a drag that stays within one step raises nothing.
  if (m_Value != before) m_OnValueChanged.Invoke();
}

bool Slider::StepBy(int direction) {
  if (direction == 0) return false;
  const float step = m_Step > 0.0f ? m_Step : (m_MaxValue - m_MinValue) / 20.0f;
  const float before = m_Value;
  SetValue(m_Value + (direction > 0 ? step : -step));
  return m_Value != before;
}

bool Slider::Interactable() const {
  auto* b = GetComponent<Button>();
  return !b || b->IsInteractable();
}

void Slider::SetFill(RectTransform* fill) {
  m_Fill = fill;
  Place();
}

void Slider::SetHandle(RectTransform* handle) {
  m_Handle = handle;
  Place();
}

void Slider::Place() {
  const float t = NormalizedValue();
  if (RectTransform* fill = m_Fill.Get()) fill->SetAnchorMax({t, fill->AnchorMax().y});
  if (RectTransform* handle = m_Handle.Get()) {
    handle->SetAnchorMin({t, handle->AnchorMin().y});
    handle->SetAnchorMax({t, handle->AnchorMax().y});
  }
}

void Slider::SetFromPointer(const PointerEventData& e) {
  if (!Interactable()) return;
  auto* rt = GetComponent<RectTransform>();
  Vector2 local;
  if (!rt || !rt->ScreenPointToLocalPoint(e.position, local)) return;
  const Rect r = rt->LocalRect();
  if (r.width <= 0.0f) return;
  // A track starting at -100 and 200 wide, pressed at local x 50, gives 0.75.
  const float t = std::clamp((local.x - r.x) / r.width, 0.0f, 1.0f);
  SetValue(m_MinValue + t * (m_MaxValue - m_MinValue));
}

void Slider::OnPointerDown(PointerEventData& e) { SetFromPointer(e); }
void Slider::OnBeginDrag(PointerEventData& e) { SetFromPointer(e); }
void Slider::OnDrag(PointerEventData& e) { SetFromPointer(e); }

}  // namespace engine
