#pragma once
// LayoutGroup: the base of the components that place their children (vertical,
// horizontal, grid). Positions run from the group's top-left corner inside its padding;
// children are anchored to that corner and keep their pivots. Inactive children and
// those whose LayoutElement ignores layout are left where they are.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/Text.h"

namespace engine {

class RectTransform;

/// Space kept free inside a group's edges, canvas units.
struct RectPadding {
  float left = 0, right = 0, top = 0, bottom = 0;
  void Reflect(FieldVisitor& v) {
    v("left", left);
    v("right", right);
    v("top", top);
    v("bottom", bottom);
  }
  float Along(int axis) const { return axis == 0 ? left + right : top + bottom; }
  float Start(int axis) const { return axis == 0 ? left : top; }
};

class LayoutGroup : public Component, public ILayoutController {
 public:
  const RectPadding& Padding() const { return m_Padding; }
  void SetPadding(const RectPadding& p) { m_Padding = p; }
  /// Where the children sit when they do not fill the group.
  TextAnchor ChildAlignment() const { return m_ChildAlignment; }
  void SetChildAlignment(TextAnchor a) { m_ChildAlignment = a; }

  /// The size the group needs for its children along x (0) or y (1), canvas units.
  virtual float PreferredSize(int axis) = 0;

  int LayoutPriority() const override { return 1; }
  void Reflect(FieldVisitor& v) override;
  void Awake() override;

 protected:
  /// The children that take part, in order (reused buffer).
  const std::vector<RectTransform*>& Children();
  /// Places `child` along `axis` at `pos` from the top-left inner corner with `size`.
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
  /// 0, 0.5 or 1: the alignment's share along an axis (left/top 0).
  float AlignmentFraction(int axis) const;

  RectPadding m_Padding;
  TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;

 private:
  std::vector<RectTransform*> m_Children;
};

}  // namespace engine
