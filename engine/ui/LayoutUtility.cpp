#include "engine/ui/LayoutUtility.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

float LayoutUtility::PreferredSize(GameObject& go, int axis) {
  if (auto* le = go.GetComponent<LayoutElement>(); le && le->Enabled() && le->PreferredSize(axis) >= 0) return le->PreferredSize(axis);
  if (auto* group = go.GetComponent<LayoutGroup>(); group && group->Enabled()) return group->PreferredSize(axis);
  if (auto* text = go.GetComponent<Text>(); text && text->Enabled()) return axis == 0 ? text->PreferredWidth() : text->PreferredHeight();
  // Nothing to measure: a group that sizes this object must be told (LayoutElement).
  // Falling back to the current size would feed each layout's result into the next.
  return 0.0f;
}

float LayoutUtility::MinSize(GameObject& go, int axis) {
  if (auto* le = go.GetComponent<LayoutElement>(); le && le->Enabled() && le->MinSize(axis) >= 0) return le->MinSize(axis);
  return 0.0f;
}

float LayoutUtility::FlexibleSize(GameObject& go, int axis) {
  if (auto* le = go.GetComponent<LayoutElement>(); le && le->Enabled() && le->FlexibleSize(axis) >= 0) return le->FlexibleSize(axis);
  return 0.0f;
}

bool LayoutUtility::TakesPart(GameObject& go) {
  if (!go.ActiveSelf() || !go.GetComponent<RectTransform>()) return false;
  auto* le = go.GetComponent<LayoutElement>();
  return !(le && le->Enabled() && le->IgnoreLayout());
}

}  // namespace engine
