/*
 * Places children in a line along the main axis and aligns each one separately across it.
 * ChildSize supplies the sizes both to PreferredSize, which reports what the group needs, and to
 * LayoutAxis, which shares out the room it has.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void HorizontalOrVerticalLayoutGroup::Reflect(FieldVisitor& v) {
  LayoutGroup::Reflect(v);
  v("spacing", m_Spacing);
  v("childControlWidth", m_ChildControlWidth);
  v("childControlHeight", m_ChildControlHeight);
  v("childForceExpandWidth", m_ChildForceExpandWidth);
  v("childForceExpandHeight", m_ChildForceExpandHeight);
}

// A controlled axis takes the larger of preferred and minimum size; otherwise the child keeps its
// present rectangle.
float HorizontalOrVerticalLayoutGroup::ChildSize(RectTransform& child, int axis) const {
  if (Controls(axis)) return std::max(LayoutUtility::PreferredSize(child.GetGameObject(), axis), LayoutUtility::MinSize(child.GetGameObject(), axis));
  Rect r = child.LocalRect();
  return axis == 0 ? r.width : r.height;
}

float HorizontalOrVerticalLayoutGroup::PreferredSize(int axis) {
  const auto& children = Children();
  float total = 0.0f;
  for (RectTransform* c : children) {
    float s = ChildSize(*c, axis);
    total = axis == m_MainAxis ? total + s : std::max(total, s);
  }
  if (axis == m_MainAxis && children.size() > 1) total += m_Spacing * static_cast<float>(children.size() - 1);
  return total + m_Padding.Along(axis);
}

void HorizontalOrVerticalLayoutGroup::LayoutAxis(int axis) {
  const auto& children = Children();
  // Also protects the spacing sum below, where size() - 1 would wrap around for an empty list.
  if (children.empty()) return;
  Rect rect = GetGameObject().GetComponent<RectTransform>()->LocalRect();
  const float avail = (axis == 0 ? rect.width : rect.height) - m_Padding.Along(axis);
  const float start = m_Padding.Start(axis);
  const float align = AlignmentFraction(axis);
  if (axis != m_MainAxis) {
    for (RectTransform* c : children) {
      float size = Controls(axis) && Expands(axis) ? avail : ChildSize(*c, axis);
      // A flexible child fills the cross axis but is never cut below its own size.
      if (Controls(axis) && LayoutUtility::FlexibleSize(c->GetGameObject(), axis) > 0) size = std::max(size, avail);
      SetChildAlongAxis(*c, axis, start + (avail - size) * align, size);
    }
    return;
  }
  float total = m_Spacing * static_cast<float>(children.size() - 1);
  float flexTotal = 0.0f;
  for (RectTransform* c : children) {
    total += ChildSize(*c, axis);
    float flex = LayoutUtility::FlexibleSize(c->GetGameObject(), axis);
    // Expanding gives every child a weight of at least 1. The placing loop must use the same rule,
    // or the shares would not add up to the spare room.
    if (Expands(axis)) flex = std::max(flex, 1.0f);
    flexTotal += flex;
  }
  const float extra = avail - total;
  const bool grow = Controls(axis) && extra > 0.0f && flexTotal > 0.0f;
  // Growing children use up the spare room, leaving nothing to align. When the children do not
  // fit, they start at the padding and run past the end.
  float pos = start + (grow ? 0.0f : std::max(extra, 0.0f) * align);
  for (RectTransform* c : children) {
    float size = ChildSize(*c, axis);
    if (grow) {
      float flex = LayoutUtility::FlexibleSize(c->GetGameObject(), axis);
      if (Expands(axis)) flex = std::max(flex, 1.0f);
      // With 400 available, two children of 100 and spacing 20, 180 is spare; weights 1 and 2 add
      // 60 and 120, so sizes 160 and 220 fill the space exactly.
      size += extra * flex / flexTotal;
    }
    SetChildAlongAxis(*c, axis, pos, size);
    pos += size + m_Spacing;
  }
}

void HorizontalOrVerticalLayoutGroup::ApplyLayout() {
  // Widths first: a wrapped text's preferred height depends on the width it was given.
  LayoutAxis(0);
  LayoutAxis(1);
}

}  // namespace engine
