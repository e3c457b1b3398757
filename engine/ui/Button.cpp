/*
 * Turns pointer events into two counts, pointers over the button and pointers pressing it, and
 * derives the tint from them every frame. Changes to the counts or to interactable need no redraw
 * call of their own, since Update picks them up and fades towards the new colour. Pointer clicks
 * and calls from code both end in Click, which checks interactability at that moment.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

QM_REGISTER_COMPONENT(Button);

void Button::Reflect(FieldVisitor& v) {
  v("interactable", m_Interactable);
  v("targetGraphic", m_TargetGraphic);
  v("normalColor", m_NormalColor);
  v("highlightedColor", m_HighlightedColor);
  v("pressedColor", m_PressedColor);
  v("disabledColor", m_DisabledColor);
  v("fadeDuration", m_FadeDuration);
}

void Button::Awake() {
  RectTransform::Ensure(GetGameObject());
  if (!m_TargetGraphic) m_TargetGraphic = GetComponent<Graphic>();
  ApplyTint(true);
}

bool Button::IsInteractable() const { return m_Interactable && CanvasGroup::IsInteractable(GetGameObject()); }

void Button::SetTargetGraphic(Graphic* g) {
  if (Graphic* old = m_TargetGraphic.Get(); old && old != g) old->SetStateTint(Color::White());
  m_TargetGraphic = g;
  ApplyTint(true);
}

void Button::SetColors(const Color& normal, const Color& highlighted, const Color& pressed, const Color& disabled) {
  m_NormalColor = normal;
  m_HighlightedColor = highlighted;
  m_PressedColor = pressed;
  m_DisabledColor = disabled;
  ApplyTint(true);
}

Color Button::TargetTint() const {
  if (!IsInteractable()) return m_DisabledColor;
  // The pressed look needs a hovering pointer too, so dragging off a held button drops it back to
  // the normal colour.
  if (m_PressCount > 0 && m_HoverCount > 0) return m_PressedColor;
  if (m_HoverCount > 0) return m_HighlightedColor;
  return m_NormalColor;
}

void Button::ApplyTint(bool instant) {
  Color target = TargetTint();
  if (instant || m_FadeDuration <= 0.0f) {
    m_CurrentTint = target;
  } else {
    // Each frame covers a share of what is left: 0.02 s with a fade of 0.08 s gives k = 0.25. The
    // clamp keeps a long frame from overshooting.
    float k = std::clamp(Engine::Current().GetClock().UnscaledDeltaTime() / m_FadeDuration, 0.0f, 1.0f);
    m_CurrentTint = Color::Lerp(m_CurrentTint, target, k);
  }
  if (Graphic* g = m_TargetGraphic.Get()) g->SetStateTint(m_CurrentTint);
}

void Button::Update() { ApplyTint(false); }

void Button::OnDisable() {
  m_HoverCount = 0;
  m_PressCount = 0;
  ApplyTint(true);
}

void Button::Click() {
  if (IsInteractable()) m_OnClick.Invoke();
}

void Button::OnPointerEnter(PointerEventData&) { ++m_HoverCount; }
// An exit may follow OnDisable's reset; a count below zero would swallow the next enter.
void Button::OnPointerExit(PointerEventData&) { m_HoverCount = std::max(m_HoverCount - 1, 0); }
void Button::OnPointerDown(PointerEventData&) {
  if (IsInteractable()) ++m_PressCount;
}
void Button::OnPointerUp(PointerEventData&) { m_PressCount = std::max(m_PressCount - 1, 0); }
void Button::OnPointerClick(PointerEventData&) { Click(); }

}  // namespace engine
