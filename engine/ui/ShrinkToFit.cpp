/*
 * Measures the object's rectangle against its parent's on each layout pass and writes one uniform
 * scale to the transform.
 */
#include "engine/ui/ShrinkToFit.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

QM_REGISTER_COMPONENT(ShrinkToFit);

void ShrinkToFit::Reflect(FieldVisitor& v) { v("margin", m_Margin); }

void ShrinkToFit::Awake() { RectTransform::Ensure(GetGameObject()); }

void ShrinkToFit::ApplyLayout() {
  auto& rt = RectTransform::Ensure(GetGameObject());
  const GameObject* parent = GetGameObject().Parent();
  const RectTransform* parentRt = parent ? parent->GetComponent<RectTransform>() : nullptr;
  if (!parentRt) return;
  const Rect outer = parentRt->LocalRect();
  const Rect own = rt.LocalRect();
  float scale = 1.0f;
  if (own.width > 0 && own.height > 0) {
    // The tighter axis decides: 1920x1080 in a 1440x1080 parent with margin 40 gives min(1, 0.708,
    // 0.926) = 0.708.
    scale = std::min({1.0f, (outer.width - 2.0f * m_Margin.x) / own.width, (outer.height - 2.0f * m_Margin.y) / own.height});
    scale = std::max(scale, 0.05f);
  }
  // The transform is compared too, so a scale changed elsewhere is set again.
  if (scale == m_Scale && GetTransform().LocalScale().x == scale) return;
  m_Scale = scale;
  GetTransform().SetLocalScale({scale, scale, 1.0f});
}

}  // namespace engine
