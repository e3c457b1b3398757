/*
 * Sets its object's size on each fitted axis to the minimum or preferred size that LayoutUtility
 * reports for the same object.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

QM_REGISTER_COMPONENT(ContentSizeFitter);

void ContentSizeFitter::Reflect(FieldVisitor& v) {
  v("horizontalFit", m_HorizontalFit);
  v("verticalFit", m_VerticalFit);
}

void ContentSizeFitter::Awake() { RectTransform::Ensure(GetGameObject()); }

void ContentSizeFitter::ApplyLayout() {
  auto& rt = RectTransform::Ensure(GetGameObject());
  // Width comes first, so a height that depends on it is asked for once the new width is set.
  for (int axis = 0; axis < 2; ++axis) {
    FitMode mode = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    if (mode == FitMode::Unconstrained) continue;
    float size = mode == FitMode::MinSize ? LayoutUtility::MinSize(GetGameObject(), axis) : LayoutUtility::PreferredSize(GetGameObject(), axis);
    rt.SetSizeWithCurrentAnchors(axis, size);
  }
}

}  // namespace engine
