/*
 * Drives the avoid-course bot by switching between steering through the navigation agent and
 * throwing the physics body directly. Each frame Update measures the oldest queued bar, may force
 * a hop, and then steps the current state. The sensor's enter and exit events fill and drain
 * avoidQueue and m_Obstacles together, and target walking and the bar test read only their fronts.
 * Hop and stun switch the agent off, and their own updates move on only once TryRecoverAgent
 * succeeds. The sensor is found in OnAwake because OnStart subscribes to it.
 */
#include "game/ai/AvoidAIController.h"

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/character/FallDetectionManager.h"
#include "game/character/NeoColliderCheck.h"
#include "game/core/LogKit.h"
#include "game/environment/AvoidObstacle.h"

namespace Quillmarch::AI {

QM_REGISTER_COMPONENT(AvoidAIController);

// ---- states

void AvoidAIIdleState::Enter() {
  AvoidAIState::Enter();
  LogKit::LogInfo("AI State: Idle State", 0);
  m_AI->SetAnimBool("Walking", false);
  m_StateTimer = idleTime;
}

void AvoidAIIdleState::Update(float dt) {
  AvoidAIState::Update(dt);
  if (m_StateTimer <= 0.0f) m_StateMachine->ChangeState(m_AI->randomWalkingState);
}

void AvoidAIRandomWalkingState::Enter() {
  AvoidAIState::Enter();
  LogKit::LogInfo("AI State: Random Move State", 0);
}

void AvoidAIRandomWalkingState::Update(float dt) {
  AvoidAIState::Update(dt);
  // The surface test comes first because a missing agent reports distance 0. If no walkable point
  // is found, the old destination stays and the pick is tried again next frame.
  if (m_AI->AgentOnNavMesh() && m_AI->AgentRemainingDistance() < 0.5f) {
    m_StateTimer = 0.0f;
    m_AI->PickRandomDestination(randomMoveRange);
  }
}

void AvoidAITargetWalkingState::Enter() {
  AvoidAIState::Enter();
  LogKit::LogInfo("AI State: Target Walking State", 0);
  randomSeed.Seed(engine::Random::Global().NextUInt());
  AvoidAIController& ai = *m_AI;
  if (!ai.AgentEnabled() || ai.avoidQueue.empty()) return;
  const engine::Vector3 self = ai.GetTransform().Position();
  float best = std::numeric_limits<float>::infinity();
  engine::Vector3 nearest;
  // Only the oldest warning counts; later ones wait until it is popped.
  for (auto& p : ai.avoidQueue.front()) {
    if (!p) continue;
    float d = engine::Vector3::Distance(self, p->Position());
    if (d < best) {
      best = d;
      nearest = p->Position();
    }
  }
  // An obstacle that offers only the origin (or nothing) does not move the bot.
  if (nearest.x == 0.0f && nearest.y == 0.0f && nearest.z == 0.0f) return;
  const int offset = randomSeed.Range(-2, 2);
  // Only x comes from the avoid position; height and z are the bot's own, so it mostly sidesteps.
  // With the position at x 3, the bot at z 10 and an offset of -1, it heads for x 3, z 9.
  ai.SetAgentDestination({nearest.x, self.y, self.z + static_cast<float>(offset)});
}

void AvoidAITargetWalkingState::Update(float dt) {
  AvoidAIState::Update(dt);
  if (m_AI->AgentEnabled() && m_AI->AgentRemainingDistance() < 0.2f) m_StateMachine->ChangeState(m_AI->waitState);
}

void AvoidAIWaitState::Enter() {
  AvoidAIState::Enter();
  LogKit::LogInfo("AI State: Wait State", 0);
  m_StateTimer = jumpInterval;
  m_AI->SetAnimBool("Walking", false);
}

void AvoidAIWaitState::Update(float dt) {
  AvoidAIState::Update(dt);
  // The first hop comes one full jumpInterval after entry, since Enter loads the timer.
  if (m_StateTimer < 0.0f) {
    m_AI->SetJumpVelocity(jumpVelocity);
    m_StateTimer = jumpInterval;
  }
}

void AvoidAIHopState::Enter() {
  AvoidAIState::Enter();
  LogKit::LogInfo("AI State: Hop State", 0);
  m_AI->SetAnimBool("Walking", false);
  // The agent holds the body to the ground: it lets go for the jump.
  m_AI->SetAgentEnabled(false);
  if (m_AI->rb) m_AI->rb->SetVelocity({direction.x * hopSpeed, hopVelocity, direction.z * hopSpeed});
  // Landing is looked for once most of the flight is over (at the top it is still too).
  m_StateTimer = 1.6f * hopVelocity / 9.81f;
}

void AvoidAIHopState::Update(float dt) {
  AvoidAIState::Update(dt);
  // With hopVelocity 5 the timer starts at 1.6 * 5 / 9.81 = 0.82 s, while a level flight lasts
  // about 1.02 s. The near-zero speed at the top, around 0.51 s, therefore cannot pass for a
  // landing.
  if (m_StateTimer > 0.0f) return;
  if (m_AI->rb && std::abs(m_AI->rb->Velocity().y) > 0.3f) return;
  // Down: stop the slide and walk again; off the surface it keeps trying (or falls).
  if (m_AI->rb) m_AI->rb->SetVelocity({0.0f, m_AI->rb->Velocity().y, 0.0f});
  // A failed attempt leaves the agent disabled and the state unchanged, so this runs again every
  // frame until surface is in reach.
  if (m_AI->TryRecoverAgent()) m_StateMachine->ChangeState(m_AI->waitState);
}

void AvoidAIStunState::Enter() {
  AvoidAIState::Enter();
  LogKit::LogInfo("AI State: Stun State", 0);
  m_AI->SetAnimBool("Walking", false);
  m_AI->SetAgentEnabled(false);
  m_StateTimer = stunTime;
}

void AvoidAIStunState::Update(float dt) {
  AvoidAIState::Update(dt);
  if (m_StateTimer > 0.0f) return;
  // Failure rearms the timer, so recovery is tried once per ReinitializationDelay rather than
  // every frame.
  if (m_AI->TryRecoverAgent())
    m_StateMachine->ChangeState(m_AI->randomWalkingState);
  else
    m_StateTimer = ReinitializationDelay;
}

// ---- controller

void AvoidAIController::Reflect(engine::FieldVisitor& v) {
  v("fallDetectionManager", fallDetectionManager);
  v("hopLeadMin", hopLeadMin);
  v("hopLeadMax", hopLeadMax);
  // The two hop speeds live in hopState but are exposed as fields of the controller.
  v("hopVelocity", hopState.hopVelocity);
  v("hopSpeed", hopState.hopSpeed);
}

void AvoidAIController::OnAwake() {
  engine::Transform* trigger = GetTransform().Find("Trigger");
  if (trigger) m_ColliderCheck = trigger->GetGameObject().GetComponent<NeoColliderCheck>();
  if (!m_ColliderCheck) engine::Log::Error("AI Controller : NeoColliderCheck component not found on Trigger object!");
}

void AvoidAIController::OnStart() {
  if (m_ColliderCheck) {
    engine::Ref<AvoidAIController> self(this);
    m_ColliderCheck->onEnter.AddListener([self](engine::Collider& c) {
      // The Ref is tested on each call, so an event that comes after the bot is gone does nothing.
      if (self) self->AvoidObstacle(c);
    });
    m_ColliderCheck->onExit.AddListener([self](engine::Collider& c) {
      if (self) self->ExitObstacle(c);
    });
  }
  if (!fallDetectionManager) fallDetectionManager = Character::FallDetectionManager::FindInScene();
  if (fallDetectionManager) fallDetectionManager->Register(&GetTransform());
  m_HopRandom.Seed(engine::Random::Global().NextUInt());
  m_StateMachine.Initialize(idleState);
}

void AvoidAIController::Update() {
  const float dt = engine::Engine::Current().GetClock().DeltaTime();
  AvoidAIState* current = m_StateMachine.CurrentState;
  if (!current) return;
  engine::Vector3 toward;
  // Measured every frame, so the approach is known whatever the state; hopped only while
  // the bot stands on its agent.
  const bool barComing = BarAboutToPass(dt, toward);
  if (barComing && (current == &randomWalkingState || current == &targetWalkingState || current == &waitState)) {
    // Must be set before the change of state, because the hop's Enter turns it into velocity at
    // once.
    hopState.direction = toward;
    m_StateMachine.ChangeState(hopState);
  }
  // Read again instead of using `current`, which is out of date once a hop has begun.
  m_StateMachine.CurrentState->Update(dt);
}

// Treats the bar as a vertical plane whose normal is its flattened Forward, and compares the bot's
// distance to it between calls. Say dt is 0.02 and the distance falls from 1.56 to 1.50: closing
// is 3 m/s. With a half depth of 0.1 and radius 0.4 the gap is 1.0; at hopSpeed 2.5 and a lead of
// 0.2 the limit is (3 + 2.5) * 0.2 = 1.1, so the bot hops.
bool AvoidAIController::BarAboutToPass(float dt, engine::Vector3& toward) {
  const Environment::AvoidObstacle* o = m_Obstacles.empty() ? nullptr : m_Obstacles.front().Get();
  if (!o || !o->hopOver || dt <= 0.0f) {
    // Forgetting the bar makes the next one count as fresh. A frame with zero dt keeps the
    // measurement, so a pause does not restart it.
    if (dt > 0.0f) m_Measured = nullptr;
    return false;
  }
  const engine::Transform& bar = o->GetTransform();
  engine::Vector3 across = bar.Forward();
  across.y = 0.0f;
  if (across.SqrMagnitude() < 1e-6f) return false;
  across = across.Normalized();
  const float side = engine::Vector3::Dot(GetTransform().Position() - bar.Position(), across);
  const float distance = std::abs(side);
  // m_Measured is only compared, never dereferenced.
  const bool fresh = m_Measured != o;
  const float before = m_BarDistance;
  m_Measured = o;
  m_BarDistance = distance;
  // One distance gives no speed, so the first call for a bar only stores it and draws the lead.
  if (fresh) {
    m_HopLead = m_HopRandom.Range(hopLeadMin, hopLeadMax);
    return false;
  }
  const float closing = (before - distance) / dt;
  if (closing <= 0.05f) return false;  // standing still or going away
  const float radius = nav ? nav->Radius() : 0.4f;
  const float gap = distance - o->barHalfDepth - radius;
  // hopSpeed is added because bot and bar move toward each other during the hop.
  if (gap > (closing + hopState.hopSpeed) * m_HopLead) return false;
  // A positive side means the bot stands where Forward points, so the bar lies the opposite way.
  toward = side > 0.0f ? -across : across;
  return true;
}

void AvoidAIController::OnCollisionEnter(const engine::Collision& collision) {
  // A further hit while stunned re-enters the state and starts the full stunTime again.
  if (collision.gameObject && collision.gameObject->CompareTag("StunObstacle")) m_StateMachine.ChangeState(stunState);
}

void AvoidAIController::AvoidObstacle(engine::Collider& collider) {
  auto* obstacle = collider.GetGameObject().GetComponent<Environment::AvoidObstacle>();
  if (!obstacle) return;
  avoidQueue.push_back(obstacle->posList);
  // Pushed and popped in step with avoidQueue, so both fronts belong to the same obstacle.
  m_Obstacles.emplace_back(obstacle);
  // Stunned or in the air the agent is off: target walking could never arrive.
  if (m_StateMachine.CurrentState == &stunState || m_StateMachine.CurrentState == &hopState) return;
  // If the bot is already target walking, this re-enters the state and picks a destination again,
  // still from the oldest obstacle.
  m_StateMachine.ChangeState(targetWalkingState);
}

void AvoidAIController::ExitObstacle(engine::Collider& collider) {
  if (!collider.GetGameObject().CompareTag("Obstacle")) return;
  if (!collider.GetGameObject().GetComponent<Environment::AvoidObstacle>()) return;
  if (!avoidQueue.empty()) avoidQueue.pop_front();
  if (!m_Obstacles.empty()) m_Obstacles.pop_front();
}

void AvoidAIController::Resurrect() { StopAI(); }

void AvoidAIController::StopAI() { SetAgentEnabled(false); }

// Keeps the horizontal velocity, so a hop does not cancel sideways motion.
void AvoidAIController::SetJumpVelocity(float yVelocity) {
  if (!rb) return;
  engine::Vector3 v = rb->Velocity();
  rb->SetVelocity({v.x, yVelocity, v.z});
}

}  // namespace Quillmarch::AI
