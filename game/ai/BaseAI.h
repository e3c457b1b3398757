#pragma once
// What every course bot is built on: the path-finding agent, the physics body and the
// animation flags found when it wakes, its revival point, and the scene's fall monitor
// and per-frame dispatcher. Race and ice bots derive from it.
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/character/IResurrection.h"
#include "game/character/CharacterAnimController.h"

namespace engine {
class NavAgent;
class Rigidbody;
}  // namespace engine


namespace Quillmarch {
class CommonUpdate;
}

namespace Quillmarch::Character {
class FallDetectionManager;
}

namespace Quillmarch::AI {

class BaseAI : public engine::Component, public Character::IResurrection {
 public:
  engine::Ref<engine::NavAgent> nav;
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<Character::Old_CharacterAnimController> anim;
  /// World position the bot is put back at after a fall; the origin until a checkpoint sets it.
  engine::Vector3 resurrectionPos;
  engine::Ref<Character::FallDetectionManager> fallDetectionManager;
  engine::Ref<CommonUpdate> commonUpdate;

  /// Back to `resurrectionPos` with a still body; the current state carries on.
  void Resurrect() override;

  /// Sets a boolean animation flag on body and ears; an empty name is ignored.
  void SetAnimBool(const std::string& name, bool value);

  // Agent helpers shared by the states: "disabled" and "placed on the walkable surface".
  bool AgentEnabled() const;
  void SetAgentEnabled(bool enabled);
  bool AgentOnNavMesh() const;
  float AgentRemainingDistance() const;
  void SetAgentDestination(const engine::Vector3& target);
  /// Nearest walkable point to the bot's position plus a random offset in a ball of
  /// `range` (area mask 1, within 10 units), set as the agent's destination.
  void PickRandomDestination(float range);
  /// Makes the agent usable again after a stun: enabled and placed on the surface, warped
  /// there from within 1 unit when needed. False (agent left disabled) when there is no surface near.
  bool TryRecoverAgent();

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;

 protected:
  /// Extended by the controllers after the lookups.
  virtual void OnAwake() {}
  /// The scene's monitor and dispatcher when the scene left the references empty.
  void ResolveSceneReferences();
};

}  // namespace Quillmarch::AI
