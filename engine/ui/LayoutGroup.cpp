/*
 * Gives layout groups their shared tools: collecting the children that take part, placing one
 * child along one axis, and reading the alignment as a fraction.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LayoutGroup::Reflect(FieldVisitor& v) {
  v("padding", m_Padding);
  v("childAlignment", m_ChildAlignment);
}

void LayoutGroup::Awake() { RectTransform::Ensure(GetGameObject()); }

const std::vector<RectTransform*>& LayoutGroup::Children() {
  m_Children.clear();
  for (auto& ch : GetGameObject().Children())
    if (LayoutUtility::TakesPart(*ch)) m_Children.push_back(ch->GetComponent<RectTransform>());
  return m_Children;
}

// y points up while pos counts down from the top, hence the negation: pos 10, size 40 and pivot
// 0.5 give y -30.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  Vector2 amin = child.AnchorMin(), amax = child.AnchorMax(), p = child.AnchoredPosition(), sd = child.SizeDelta();
  const Vector2 pivot = child.Pivot();
  if (axis == 0) {
    amin.x = amax.x = 0.0f;
    p.x = pos + size * pivot.x;
    sd.x = size;
  } else {
    amin.y = amax.y = 1.0f;
    p.y = -pos - size * (1.0f - pivot.y);
    sd.y = size;
  }
  child.SetAnchors(amin, amax);
  child.SetAnchoredPosition(p);
  child.SetSizeDelta(sd);
}

float LayoutGroup::AlignmentFraction(int axis) const {
  int a = static_cast<int>(m_ChildAlignment);
  int k = axis == 0 ? a % 3 : a / 3;
  return static_cast<float>(k) * 0.5f;
}

}  // namespace engine
