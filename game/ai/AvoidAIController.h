#pragma once
// An avoid-course bot: idles, then wanders; when an obstacle's warning volume reaches
// its "Trigger" sensor it walks to the nearest of that obstacle's avoid positions (the
// gap), waits there hopping every 2 s, and is stunned by what is tagged "StunObstacle".
//
//   idle --5 s--> random walking;  any --obstacle warning--> target walking --arrived--> wait (hops)
//   any --"StunObstacle" hit--> stun --3 s, agent recovered--> random walking
#include <deque>
#include <vector>

#include "engine/io/Random.h"
#include "engine/scene/Ref.h"
#include "game/ai/AIStateMachine.h"
#include "game/ai/AvoidAICharacter.h"
#include "game/character/IResurrection.h"

class NeoColliderCheck;

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace Quillmarch::Character {
class FallDetectionManager;
}

namespace Quillmarch::AI {

class AvoidAIController;

class AvoidAIState : public AIState<AvoidAIController, AvoidAIState> {
 public:
  using AIState::AIState;
};

class AvoidAIIdleState final : public AvoidAIState {
 public:
  using AvoidAIState::AvoidAIState;
  float idleTime = 5.0f;
  void Enter() override;
  void Update(float dt) override;
};

class AvoidAIRandomWalkingState final : public AvoidAIState {
 public:
  using AvoidAIState::AvoidAIState;
  float randomMoveRange = 4.0f;
  void Enter() override;
  void Update(float dt) override;
};

class AvoidAITargetWalkingState final : public AvoidAIState {
 public:
  AvoidAITargetWalkingState(AvoidAIController& ai, Machine& m, std::string flag)
      : AvoidAIState(ai, m, std::move(flag)), randomSeed(0) {}
  engine::Random randomSeed;
  void Enter() override;
  void Update(float dt) override;
};

class AvoidAIWaitState final : public AvoidAIState {
 public:
  using AvoidAIState::AvoidAIState;
  /// Seconds between two hops.
  float jumpInterval = 2.0f;
  /// Vertical speed of a hop, m/s.
  float jumpVelocity = 3.0f;
  void Enter() override;
  void Update(float dt) override;
};

class AvoidAIStunState final : public AvoidAIState {
 public:
  using AvoidAIState::AvoidAIState;
  float stunTime = 3.0f;
  float ReinitializationDelay = 1.0f;
  void Enter() override;
  void Update(float dt) override;
};

class AvoidAIController final : public AvoidAICharacter, public Character::IResurrection {
 public:
  engine::Ref<NeoColliderCheck> m_ColliderCheck;
  AIStateMachine<AvoidAIState> m_StateMachine;
  AvoidAIIdleState idleState{*this, m_StateMachine, ""};
  AvoidAIRandomWalkingState randomWalkingState{*this, m_StateMachine, "Walking"};
  AvoidAITargetWalkingState targetWalkingState{*this, m_StateMachine, "Walking"};
  AvoidAIWaitState waitState{*this, m_StateMachine, ""};
  AvoidAIStunState stunState{*this, m_StateMachine, ""};
  engine::Ref<Character::FallDetectionManager> fallDetectionManager;
  /// Avoid positions of the obstacles whose warning volume the bot is in, oldest first.
  std::deque<std::vector<engine::Ref<engine::Transform>>> avoidQueue;

  /// A fallen avoid bot only loses its agent and keeps falling.
  void Resurrect() override;
  /// Disables the agent.
  void StopAI();
  /// Sets the body's vertical velocity, on the ground or not.
  void SetJumpVelocity(float yVelocity);
  void AvoidObstacle(engine::Collider& collider);
  void ExitObstacle(engine::Collider& collider);

  void Reflect(engine::FieldVisitor& v) override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 protected:
  void OnAwake() override;
  void OnStart() override;
};

}  // namespace Quillmarch::AI
