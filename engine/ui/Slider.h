#pragma once
// Slider: a value between a minimum and a maximum, set by pressing or dragging along its
// track (mouse or touch) or stepped with left/right while the FocusNavigator has it in
// focus. The object also carries a Button, which is what takes the focus and the hover
// tint. The fill (anchorMax.x) and the handle (anchor x) follow the value; both are
// optional children set with the template.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

class Slider final : public Component, public IPointerDownHandler, public IBeginDragHandler, public IDragHandler {
 public:
  /// Runs whenever the value changes (read it with Value()); not when it is set to what it was.
  UIEvent& OnValueChanged() { return m_OnValueChanged; }

  float Value() const { return m_Value; }
  /// Clamps to [min, max], snaps to the step and moves the fill and handle.
  void SetValue(float v);
  /// Sets the value without raising OnValueChanged (showing a stored value).
  void SetValueWithoutNotify(float v);
  float MinValue() const { return m_MinValue; }
  float MaxValue() const { return m_MaxValue; }
  /// Range and step (0: any value in between).
  void SetRange(float min, float max, float step = 0.0f);
  /// One key or d-pad step in `direction` (-1 left, +1 right): the step, or a twentieth of
  /// the range without one. False when the value was already at that end.
  bool StepBy(int direction);
  /// The value's place in the range, 0..1.
  float NormalizedValue() const;

  RectTransform* Fill() const { return m_Fill.Get(); }
  RectTransform* Handle() const { return m_Handle.Get(); }
  void SetFill(RectTransform* fill);
  void SetHandle(RectTransform* handle);
  bool Interactable() const;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;

  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

 private:
  float Snap(float v) const;
  void Place();
  void SetFromPointer(const PointerEventData& e);

  UIEvent m_OnValueChanged;
  float m_MinValue = 0.0f;
  float m_MaxValue = 1.0f;
  float m_Step = 0.0f;
  float m_Value = 1.0f;
  Ref<RectTransform> m_Fill;
  Ref<RectTransform> m_Handle;
};

}  // namespace engine
