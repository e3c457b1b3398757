/*
 * Gives the avoid-course bot null-tolerant access to its navigation agent, body and animation
 * flags. Awake looks the three up once, then calls OnAwake, so a derived class can rely on the
 * lookups having run.
 */
#include "game/ai/AvoidAICharacter.h"

#include "engine/nav/NavAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/ai/BotNavigation.h"
#include "game/character/CharacterAnimController.h"

namespace Quillmarch::AI {

void AvoidAICharacter::Awake() {
  nav = GetComponent<engine::NavAgent>();
  rb = GetComponent<engine::Rigidbody>();
  anim = GetComponentInChildren<Character::Old_CharacterAnimController>(true);
  OnAwake();
}

void AvoidAICharacter::SetAnimBool(const std::string& name, bool value) {
  // States built with "" as their flag, such as idleState, come through here on entry and exit and
  // change nothing.
  if (name.empty() || !anim) return;
  anim->SetBool(name, value);
}

bool AvoidAICharacter::AgentEnabled() const { return BotNavigation::Enabled(nav.Get()); }

void AvoidAICharacter::SetAgentEnabled(bool enabled) {
  if (nav) nav->SetEnabled(enabled);
}

bool AvoidAICharacter::AgentOnNavMesh() const { return BotNavigation::OnNavMesh(nav.Get()); }

// Without an agent this is 0, which reads as arrived, so the states ask AgentOnNavMesh or
// AgentEnabled first.
float AvoidAICharacter::AgentRemainingDistance() const { return nav ? nav->RemainingDistance() : 0.0f; }

void AvoidAICharacter::SetAgentDestination(const engine::Vector3& target) {
  if (nav) nav->SetDestination(target);
}

void AvoidAICharacter::PickRandomDestination(float range) {
  BotNavigation::PickRandomDestination(nav.Get(), GetTransform().Position(), range);
}

bool AvoidAICharacter::TryRecoverAgent() { return BotNavigation::TryRecover(nav.Get()); }

}  // namespace Quillmarch::AI
