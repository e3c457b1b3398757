/*
 * Passes physics trigger callbacks on to listeners that never see which collider was involved.
 */
#include "game/character/ColliderCheck.h"

#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"

QM_REGISTER_COMPONENT(ColliderCheck);
QM_REGISTER_COMPONENT(PlayerGroundCheck);

void ColliderCheck::OnTriggerStay(engine::Collider& other) {
  int layer = other.GetGameObject().Layer();
  if (layer == engine::Layers::Ground || layer == engine::Layers::Wall) onTrigger.Invoke();
}

// Unfiltered, so an exit can arrive while ground is still touched; the next stay raises onTrigger
// again.
void ColliderCheck::OnTriggerExit(engine::Collider&) { onExit.Invoke(); }
