/*
 * Passes each trigger callback on to its matching event when a linear search of checkTags finds
 * the other object's tag; the list is read anew on every call, and an empty one lets nothing
 * through.
 */
#include "game/character/NeoColliderCheck.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

QM_REGISTER_COMPONENT(NeoColliderCheck);

bool NeoColliderCheck::HaveTag(const std::string& tag) const { return std::find(checkTags.begin(), checkTags.end(), tag) != checkTags.end(); }

void NeoColliderCheck::OnTriggerEnter(engine::Collider& other) {
  if (HaveTag(other.GetGameObject().Tag())) onEnter.Invoke(other);
}

void NeoColliderCheck::OnTriggerStay(engine::Collider& other) {
  if (HaveTag(other.GetGameObject().Tag())) onTrigger.Invoke(other);
}

void NeoColliderCheck::OnTriggerExit(engine::Collider& other) {
  if (HaveTag(other.GetGameObject().Tag())) onExit.Invoke(other);
}
