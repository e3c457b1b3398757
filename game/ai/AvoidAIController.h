#pragma once
// An avoid-course bot: idles, then wanders; when an obstacle's warning volume reaches
// its "Trigger" sensor it walks to the nearest of that obstacle's avoid positions (the
// gap), waits there hopping every 2 s, and is stunned by what is tagged "StunObstacle".
// A low sweeping bar (an obstacle marked hopOver) is hopped over as it reaches the bot:
// the bot lets go of its agent, jumps toward the bar so as to cross it in the air, and
// waits where it lands.
//
//   idle --5 s--> random walking;  any --obstacle warning--> target walking --arrived--> wait (hops)
//   random walking, target walking, wait --hopOver bar about to pass--> hop --landed--> wait
//   any --"StunObstacle" hit--> stun --3 s, agent recovered--> random walking
// While the agent is off (stunned, hopping) a warning is queued but changes no state: a
// bot sent walking without its agent would stand there for good.
#include <deque>
#include <vector>

#include "engine/io/Random.h"
#include "engine/scene/Ref.h"
#include "game/ai/AIStateMachine.h"
#include "game/ai/AvoidAICharacter.h"
#include "game/character/IResurrection.h"
#include "game/environment/AvoidObstacle.h"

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

/// A hop over a sweeping bar: off the agent, up and toward the bar, until it lands.
class AvoidAIHopState final : public AvoidAIState {
 public:
  using AvoidAIState::AvoidAIState;
  /// Vertical speed of the hop, m/s (the player's jump: clears a bar half a metre high).
  float hopVelocity = 5.0f;
  /// Ground speed toward the bar during the hop, m/s: the bar passes under quickly even
  /// while it is still slow.
  float hopSpeed = 2.5f;
  /// Unit ground direction of the hop (toward the bar); set before entering.
  engine::Vector3 direction;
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
  AvoidAIHopState hopState{*this, m_StateMachine, ""};
  engine::Ref<Character::FallDetectionManager> fallDetectionManager;
  /// Avoid positions of the obstacles whose warning volume the bot is in, oldest first.
  std::deque<std::vector<engine::Ref<engine::Transform>>> avoidQueue;
  /// How long before a bar reaches it the bot takes off, seconds: drawn anew for each
  /// bar from [hopLeadMin, hopLeadMax]. Too early or too late and the bar catches it.
  float hopLeadMin = 0.05f;
  float hopLeadMax = 0.3f;

  /// A fallen avoid bot only loses its agent and keeps falling.
  void Resurrect() override;
  /// Disables the agent.
  void StopAI();
  /// Sets the body's vertical velocity, on the ground or not.
  void SetJumpVelocity(float yVelocity);
  void AvoidObstacle(engine::Collider& collider);
  void ExitObstacle(engine::Collider& collider);
  /// The bar of the oldest obstacle, when that is hopOver and will reach the bot within
  /// the hop's lead time; `toward` is then the ground direction to it. Measured from the
  /// bot's distance to the bar's line now and at the last call.
  bool BarAboutToPass(float dt, engine::Vector3& toward);

  void Reflect(engine::FieldVisitor& v) override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 protected:
  void OnAwake() override;
  void OnStart() override;

 private:
  /// Obstacles whose warning the bot is in, alongside avoidQueue.
  std::deque<engine::Ref<Environment::AvoidObstacle>> m_Obstacles;
  /// The obstacle whose bar was measured last, the bot's distance to its line then, and
  /// the lead drawn for it.
  const Environment::AvoidObstacle* m_Measured = nullptr;
  float m_BarDistance = 0.0f;
  float m_HopLead = 0.0f;
  engine::Random m_HopRandom{0};
};

}  // namespace Quillmarch::AI
