/*
 * Common footing of the course bots: Awake caches the agent, body and animation controller, then
 * hands over to OnAwake. The agent helpers tolerate a missing agent and leave the shared
 * navigation rules to BotNavigation. Scene references are resolved separately, when a derived
 * class asks for it.
 */
#include "game/ai/BaseAI.h"

#include "engine/nav/NavAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/ai/BotNavigation.h"
#include "game/character/FallDetectionManager.h"
#include "game/character/CharacterAnimController.h"
#include "game/core/CommonUpdate.h"

namespace Quillmarch::AI {

void BaseAI::Reflect(engine::FieldVisitor& v) {
  v("resurrectionPos", resurrectionPos);
  v("fallDetectionManager", fallDetectionManager);
  v("commonUpdate", commonUpdate);
}

void BaseAI::Awake() {
  nav = GetComponent<engine::NavAgent>();
  rb = GetComponent<engine::Rigidbody>();
  anim = GetComponentInChildren<Character::Old_CharacterAnimController>(true);
  OnAwake();
}

void BaseAI::ResolveSceneReferences() {
  // A reference already set is kept. The search may find nothing, so callers still have to test
  // both for null.
  if (!fallDetectionManager) fallDetectionManager = Character::FallDetectionManager::FindInScene();
  if (!commonUpdate) commonUpdate = engine::FindObjectOfType<CommonUpdate>();
}

void BaseAI::Resurrect() {
  GetTransform().SetPosition(resurrectionPos);
  // Clears the speed gathered in the fall, which would otherwise carry on from the revival point.
  if (rb) rb->SetVelocity(engine::Vector3::Zero());
}

void BaseAI::SetAnimBool(const std::string& name, bool value) {
  if (name.empty() || !anim) return;
  anim->SetBool(name, value);
}

bool BaseAI::AgentEnabled() const { return BotNavigation::Enabled(nav.Get()); }

void BaseAI::SetAgentEnabled(bool enabled) {
  if (nav) nav->SetEnabled(enabled);
}

bool BaseAI::AgentOnNavMesh() const { return BotNavigation::OnNavMesh(nav.Get()); }

// Reads 0 without an agent, so a caller testing for arrival must check the agent too.
float BaseAI::AgentRemainingDistance() const { return nav ? nav->RemainingDistance() : 0.0f; }

void BaseAI::SetAgentDestination(const engine::Vector3& target) {
  if (nav) nav->SetDestination(target);
}

void BaseAI::PickRandomDestination(float range) {
  BotNavigation::PickRandomDestination(nav.Get(), GetTransform().Position(), range);
}

bool BaseAI::TryRecoverAgent() { return BotNavigation::TryRecover(nav.Get()); }

}  // namespace Quillmarch::AI
