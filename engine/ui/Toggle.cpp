/*
 * Flips a stored on/off state when the object's Button is clicked and shows it through the knob's
 * position and the background's gradient. Clicks go through SetIsOn, which stores and shows the
 * new state before raising the event, so listeners read the current value. Awake and
 * SetIsOnWithoutNotify update the look without raising it.
 */
#include "engine/ui/Toggle.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

QM_REGISTER_COMPONENT(Toggle);

void Toggle::Reflect(FieldVisitor& v) {
  v("isOn", m_IsOn);
  v("knob", m_Knob);
  v("background", m_Background);
  v("onTop", m_OnTop);
  v("onBottom", m_OnBottom);
  v("offTop", m_OffTop);
  v("offBottom", m_OffBottom);
}

void Toggle::Awake() {
  RectTransform::Ensure(GetGameObject());
  if (!m_Background) m_Background = GetComponent<Image>();
  Button* b = GetComponent<Button>();
  if (!b) b = GetGameObject().AddComponent<Button>();
  m_Button = b;
  // The listener captures this, so OnDestroy has to remove it by its token while the button still
  // exists.
  m_ClickToken = b->OnClick().AddListener([this] { SetIsOn(!m_IsOn); });
  Show();
}

void Toggle::OnDestroy() {
  if (Button* b = m_Button.Get(); b && m_ClickToken) b->OnClick().RemoveListener(m_ClickToken);
  m_ClickToken = 0;
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  m_IsOn = on;
  Show();
}

void Toggle::SetIsOn(bool on) {
  if (on == m_IsOn) return;
  SetIsOnWithoutNotify(on);
  m_OnValueChanged.Invoke();
}

void Toggle::SetKnob(RectTransform* knob) {
  m_Knob = knob;
  Show();
}

void Toggle::Show() {
  if (RectTransform* knob = m_Knob.Get()) {
    const float x = m_IsOn ? 1.0f : 0.0f;
    knob->SetAnchorMin({x, knob->AnchorMin().y});
    knob->SetAnchorMax({x, knob->AnchorMax().y});
    knob->SetPivot({x, knob->Pivot().y});
    // The gap to the end is the same on both sides.
    const float gap = std::abs(knob->AnchoredPosition().x);
    knob->SetAnchoredPosition({m_IsOn ? -gap : gap, knob->AnchoredPosition().y});
  }
  if (Image* bg = m_Background.Get()) {
    if (m_IsOn) bg->SetGradient(m_OnTop, m_OnBottom);
    else bg->SetGradient(m_OffTop, m_OffBottom);
  }
}

}  // namespace engine
