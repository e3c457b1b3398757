#pragma once
// ShrinkToFit: scales its object down, evenly, when its rectangle (plus a margin on each
// side) does not fit in its parent's, and back to full size when it does. A block laid
// out for the 16:9 reference canvas stays whole and readable on a 4:3 or narrower window
// instead of running off the edge; on wider windows nothing changes.
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/ui/ILayoutController.h"

namespace engine {

class ShrinkToFit final : public Component, public ILayoutController {
 public:
  /// Canvas units kept free on the left and right (x) and below and above (y).
  void SetMargin(Vector2 margin) { m_Margin = margin; }
  /// The scale the last layout pass chose (1 when the block fits).
  float Scale() const { return m_Scale; }

  int LayoutPriority() const override { return 0; }
  void ApplyLayout() override;
  void Reflect(FieldVisitor& v) override;
  void Awake() override;

 private:
  Vector2 m_Margin{40.0f, 40.0f};
  float m_Scale = 1.0f;
};

}  // namespace engine
