#pragma once
// CanvasGroup: one opacity for an object and all below it, and switches for whether the
// subtree takes pointers (blocksRaycasts) and whether its widgets react (interactable).
// Nested groups multiply their alphas and AND their switches.
#include "engine/scene/Component.h"

namespace engine {

class CanvasGroup final : public Component {
 public:
  CanvasGroup() = default;
  ~CanvasGroup() override { SetInteractable(true); }
  /// 0..1, multiplies the alpha of everything below.
  float Alpha() const { return m_Alpha; }
  void SetAlpha(float a) { m_Alpha = a; }
  bool Interactable() const { return m_Interactable; }
  void SetInteractable(bool on) {
    if (on != m_Interactable) s_Withholding += on ? -1 : 1;
    m_Interactable = on;
  }
  /// False lets pointers pass through the subtree to whatever lies beneath.
  bool BlocksRaycasts() const { return m_BlocksRaycasts; }
  void SetBlocksRaycasts(bool on) { m_BlocksRaycasts = on; }

  void Reflect(FieldVisitor& v) override;

  /// Product of the alphas of the enabled groups on `go` and its ancestors.
  static float EffectiveAlpha(const GameObject& go);
  /// False when an enabled group on `go` or an ancestor is not interactable.
  static bool IsInteractable(const GameObject& go);

 private:
  // Groups alive with interactable off: while there are none, every widget is
  // interactable as far as groups go, and the buttons' per-frame asks walk no parents.
  static inline int s_Withholding = 0;
  float m_Alpha = 1.0f;
  bool m_Interactable = true;
  bool m_BlocksRaycasts = true;
};

}  // namespace engine
