/*
 * Moves a character's revival position to this checkpoint's marker when one of its colliders
 * enters the trigger. Awake looks the marker up once; OnTriggerEnter finds the character's root
 * object and writes the position into the controller found there. The latest checkpoint touched
 * wins, whatever its place on the course.
 */
#include "game/environment/race/NeoResurrectionBlock.h"

#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/ai/IceAIController.h"
#include "game/ai/RaceAIController.h"
#include "game/character/PlayerController.h"

namespace Quillmarch::Environment {

QM_REGISTER_COMPONENT(NeoResurrectionBlock);

void NeoResurrectionBlock::Awake() {
  m_ResurrectionTrans = GetTransform().Find("ResurrectionPos");
  if (!m_ResurrectionTrans)
    engine::Log::Warning("NeoResurrectionBlock on '{}': no child \"ResurrectionPos\"; the checkpoint moves nobody's revival point",
                         Name());
}

void NeoResurrectionBlock::OnTriggerEnter(engine::Collider& other) {
  if (!m_ResurrectionTrans) return;
  // A character's colliders may sit on children of its root; the root carries the controller.
  engine::GameObject& hit = other.GetGameObject();
  engine::Rigidbody* body = other.AttachedRigidbody();
  engine::GameObject& root = body ? body->GetGameObject() : hit;
  const engine::Vector3 pos = m_ResurrectionTrans->Position();
  // The player is recognised by object name, before and regardless of the tag test below.
  if (root.Name() == "Player") {
    if (auto* player = root.GetComponent<Character::PlayerController>()) player->resurrectionPos = pos;
    return;
  }
  // The tag may sit on the touched child or on the root, but the controllers are looked up on the
  // root alone.
  if (!hit.CompareTag("Character") && !root.CompareTag("Character")) return;
  if (auto* race = root.GetComponent<AI::RaceAIController>()) race->resurrectionPos = pos;
  if (auto* ice = root.GetComponent<AI::IceAIController>()) ice->resurrectionPos = pos;
}

}  // namespace Quillmarch::Environment
