/*
 * Answers what the groups from an object up to its root add up to; disabled groups are passed
 * over.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

QM_REGISTER_COMPONENT(CanvasGroup);

void CanvasGroup::Reflect(FieldVisitor& v) {
  v("alpha", m_Alpha);
  // Goes through a copy and the setter, because writing the field directly would leave
  // s_Withholding out of step with it.
  bool interactable = m_Interactable;
  v("interactable", interactable);
  SetInteractable(interactable);
  v("blocksRaycasts", m_BlocksRaycasts);
}

float CanvasGroup::EffectiveAlpha(const GameObject& go) {
  float a = 1.0f;
  for (const GameObject* g = &go; g; g = g->Parent())
    if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->Enabled()) a *= cg->m_Alpha;
  return a;
}

bool CanvasGroup::IsInteractable(const GameObject& go) {
  if (s_Withholding == 0) return true;
  for (const GameObject* g = &go; g; g = g->Parent())
    if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->Enabled() && !cg->m_Interactable) return false;
  return true;
}

}  // namespace engine
