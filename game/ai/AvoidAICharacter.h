#pragma once
// Base of the avoid-course bot: the agent, body and animation flags found when it wakes.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/character/CharacterAnimController.h"

namespace engine {
class NavAgent;
class Rigidbody;
}  // namespace engine


namespace Quillmarch::AI {

class AvoidAICharacter : public engine::Component {
 public:
  engine::Ref<engine::NavAgent> nav;
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<Character::Old_CharacterAnimController> anim;

  void SetAnimBool(const std::string& name, bool value);
  bool AgentEnabled() const;
  void SetAgentEnabled(bool enabled);
  bool AgentOnNavMesh() const;
  float AgentRemainingDistance() const;
  void SetAgentDestination(const engine::Vector3& target);
  void PickRandomDestination(float range);
  bool TryRecoverAgent();

  void Awake() final;
  void Start() final { OnStart(); }

 protected:
  virtual void OnAwake() {}
  virtual void OnStart() {}
};

}  // namespace Quillmarch::AI
