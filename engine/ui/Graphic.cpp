/*
 * Passes a graphic's colour and raycast flag to the field visitor and ensures a RectTransform on
 * Awake.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Reflect(FieldVisitor& v) {
  v("color", m_Color);
  v("raycastTarget", m_RaycastTarget);
}

void Graphic::Awake() { RectTransform::Ensure(GetGameObject()); }

}  // namespace engine
