/*
 * Makes sure on waking that the masked object has a rectangle to clip by.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

QM_REGISTER_COMPONENT(RectMask2D);

void RectMask2D::Awake() { RectTransform::Ensure(GetGameObject()); }

}  // namespace engine
