#pragma once
// The shared rule of the vertical and horizontal groups: children one after another along
// the main axis with `spacing` between them, each as large as it prefers (when the group
// controls that axis) plus a share of leftover space by its flexible size (every child
// gets an equal share when forced to expand); across, each child is its preferred size or
// the group's full inner size when forced to expand, placed by the child alignment.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float Spacing() const { return m_Spacing; }
  void SetSpacing(float s) { m_Spacing = s; }
  /// Whether the group sets its children's width / height (otherwise it only places them).
  void SetChildControlSize(bool width, bool height) {
    m_ChildControlWidth = width;
    m_ChildControlHeight = height;
  }
  void SetChildForceExpand(bool width, bool height) {
    m_ChildForceExpandWidth = width;
    m_ChildForceExpandHeight = height;
  }

  float PreferredSize(int axis) override;
  void ApplyLayout() override;
  void Reflect(FieldVisitor& v) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(int mainAxis) : m_MainAxis(mainAxis) {}

 private:
  bool Controls(int axis) const { return axis == 0 ? m_ChildControlWidth : m_ChildControlHeight; }
  bool Expands(int axis) const { return axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight; }
  float ChildSize(RectTransform& child, int axis) const;
  void LayoutAxis(int axis);

  int m_MainAxis;
  float m_Spacing = 0.0f;
  bool m_ChildControlWidth = true;
  bool m_ChildControlHeight = true;
  bool m_ChildForceExpandWidth = false;
  bool m_ChildForceExpandHeight = false;
};

}  // namespace engine
