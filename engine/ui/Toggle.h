#pragma once
// Toggle: an on/off switch. The object also carries a Button: a click, a tap, Enter or the
// pad's south button while focused all flip it. The knob (an optional child) sits at the
// left end when off and at the right end when on, so the state shows by position as well
// as by the colours of the background image (onTop/onBottom, offTop/offBottom gradients).
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button;
class Image;
class RectTransform;

class Toggle final : public Component {
 public:
  /// Runs whenever the state changes (read it with IsOn()).
  UIEvent& OnValueChanged() { return m_OnValueChanged; }

  bool IsOn() const { return m_IsOn; }
  void SetIsOn(bool on);
  /// Shows a stored state without raising OnValueChanged.
  void SetIsOnWithoutNotify(bool on);
  RectTransform* Knob() const { return m_Knob.Get(); }
  void SetKnob(RectTransform* knob);

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  void Show();

  UIEvent m_OnValueChanged;
  bool m_IsOn = true;
  Ref<RectTransform> m_Knob;
  Ref<Image> m_Background;
  Color m_OnTop{0.55f, 0.94f, 0.42f, 1.0f}, m_OnBottom{0.15f, 0.64f, 0.27f, 1.0f};
  Color m_OffTop{0.93f, 0.94f, 0.96f, 1.0f}, m_OffBottom{0.62f, 0.65f, 0.72f, 1.0f};
  Ref<Button> m_Button;
  UIEvent::Token m_ClickToken = 0;
};

}  // namespace engine
