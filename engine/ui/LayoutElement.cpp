/*
 * Maps the leave-out flag and the six size overrides to named fields; a size no visitor writes
 * keeps its negative default.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/scene/ComponentRegistry.h"

namespace engine {

QM_REGISTER_COMPONENT(LayoutElement);

void LayoutElement::Reflect(FieldVisitor& v) {
  v("ignoreLayout", m_IgnoreLayout);
  v("minWidth", m_MinWidth);
  v("minHeight", m_MinHeight);
  v("preferredWidth", m_PreferredWidth);
  v("preferredHeight", m_PreferredHeight);
  v("flexibleWidth", m_FlexibleWidth);
  v("flexibleHeight", m_FlexibleHeight);
}

}  // namespace engine
