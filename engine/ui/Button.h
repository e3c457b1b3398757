#pragma once
// Button: a widget that runs its click handlers when a pointer goes down and up on it.
// It tints its target graphic for the hover, pressed and disabled looks, fading over
// fadeDuration seconds of real time (so menus react while the game is paused). The
// target is the graphic on the same object unless one is set; it can be swapped.
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button final : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
 public:
  /// Handlers run on every click; keep the token to remove one again.
  UIEvent& OnClick() { return m_OnClick; }
  /// Interactable itself and not switched off by a canvas group above it.
  bool IsInteractable() const;
  bool Interactable() const { return m_Interactable; }
  void SetInteractable(bool on) { m_Interactable = on; }
  Graphic* TargetGraphic() const { return m_TargetGraphic.Get(); }
  /// Swaps the tinted graphic; the old one gets its plain colour back.
  void SetTargetGraphic(Graphic* g);
  void SetColors(const Color& normal, const Color& highlighted, const Color& pressed, const Color& disabled);
  /// Seconds of real time a tint change takes (0: at once).
  void SetFadeDuration(float s) { m_FadeDuration = s; }
  /// Runs the click handlers as a pointer click would (when interactable).
  void Click();
  bool IsPressed() const { return m_PressCount > 0; }
  bool IsHovered() const { return m_HoverCount > 0; }

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDisable() override;

  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  Color TargetTint() const;
  void ApplyTint(bool instant);

  UIEvent m_OnClick;
  bool m_Interactable = true;
  Ref<Graphic> m_TargetGraphic;
  Color m_NormalColor = Color::White();
  Color m_HighlightedColor{0.95f, 0.95f, 0.95f, 1.0f};
  Color m_PressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color m_DisabledColor{0.7f, 0.7f, 0.7f, 0.6f};
  float m_FadeDuration = 0.08f;
  int m_HoverCount = 0;
  int m_PressCount = 0;
  Color m_CurrentTint = Color::White();
};

}  // namespace engine
