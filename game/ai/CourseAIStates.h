#pragma once
// The four states shared by the race and ice bots, written once over the family's
// controller and state base. The families differ only in the values handed to the states
// (wait time, random range) and in how the controller judges a waypoint reached.
//
//   wait --timer--> random move --moves done--> target move --waypoint reached--> random move
//   any --StunTaking--> stun --timer, agent recovered--> random move
#include <cstdint>
#include <string>

#include "engine/io/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Transform.h"
#include "game/core/LogKit.h"

namespace Quillmarch::AI {

template <class AI, class StateBase>
class CourseWaitState : public StateBase {
 public:
  CourseWaitState(AI& ai, typename StateBase::Machine& m, std::string flag, float wait)
      : StateBase(ai, m, std::move(flag)), waitTime(wait) {}
  /// Seconds before the bot sets off.
  float waitTime;

  void Enter() override {
    StateBase::Enter();
    LogKit::LogInfo("AI State: Wait State", 0);
    this->m_AI->SetAnimBool("Walking", false);
    this->m_AI->SetAgentEnabled(false);
    this->m_StateTimer = waitTime;
  }
  void Update(float dt) override {
    StateBase::Update(dt);
    if (this->m_StateTimer > 0.0f) return;
    // A bot without waypoints has nowhere to go: it keeps waiting (its controller warned once).
    if (!this->m_AI->HasWaypoints()) {
      this->m_StateTimer = waitTime;
      return;
    }
    this->m_AI->SetAgentEnabled(true);
    this->m_StateMachine->ChangeState(this->m_AI->randomMoveState);
  }
};

template <class AI, class StateBase>
class CourseRandomMoveState : public StateBase {
 public:
  CourseRandomMoveState(AI& ai, typename StateBase::Machine& m, std::string flag, float range, float moveWait)
      : StateBase(ai, m, std::move(flag)), randomMoveRange(range), moveWaitTime(moveWait), random(0) {}
  /// Radius of the ball around the bot in which a random destination is drawn.
  float randomMoveRange;
  /// Seconds after which a destination not yet reached is given up for a new one.
  float moveWaitTime;
  int maxMoveCount = 0;
  int curMoveCount = 0;
  engine::Random random;

  void Enter() override {
    StateBase::Enter();
    LogKit::LogInfo("AI State: Random Move State", 0);
    random.Seed(engine::Random::Global().NextUInt());
    maxMoveCount = random.Range(1, 3);
    // Counted per visit, so every visit wanders once or twice before heading on.
    curMoveCount = 0;
  }
  void Update(float dt) override {
    StateBase::Update(dt);
    AI& ai = *this->m_AI;
    if (!ai.AgentEnabled()) return;
    const bool movesLeft = maxMoveCount - curMoveCount > 0;
    if (ai.AgentOnNavMesh() && movesLeft) {
      // The timer counts down from 0 at each new destination: -timer is the time spent on it.
      const bool arrived = ai.AgentRemainingDistance() < 0.5f;
      const bool tooLong = -this->m_StateTimer > moveWaitTime;
      if (arrived || tooLong) {
        this->m_StateTimer = 0.0f;
        ai.PickRandomDestination(randomMoveRange);
        ++curMoveCount;
      }
    }
    if (curMoveCount >= maxMoveCount) this->m_StateMachine->ChangeState(ai.targetMoveState);
  }
};

template <class AI, class StateBase>
class CourseTargetMoveState : public StateBase {
 public:
  using StateBase::StateBase;
  /// The waypoint now sought.
  engine::Ref<engine::Transform> m_TargetPos;

  void Enter() override {
    StateBase::Enter();
    LogKit::LogInfo("AI State: Target Move State", 0);
    AI& ai = *this->m_AI;
    m_TargetPos = ai.targetPosList.at(static_cast<size_t>(ai.curTargetPosIndex)).Get();
    m_DestinationSet = false;
    SeekTarget();
  }
  void Update(float dt) override {
    StateBase::Update(dt);
    AI& ai = *this->m_AI;
    // An agent not yet placed when the state began is sent on as soon as it is, so an empty
    // path is never taken for an arrival.
    if (!m_DestinationSet) SeekTarget();
    if (!m_DestinationSet || !m_TargetPos) return;
    if (!ai.WaypointReached(*m_TargetPos)) return;
    if (ai.curTargetPosIndex + 1 < static_cast<int>(ai.targetPosList.size())) ++ai.curTargetPosIndex;
    this->m_StateMachine->ChangeState(ai.randomMoveState);
  }

 private:
  void SeekTarget() {
    AI& ai = *this->m_AI;
    if (!m_TargetPos || !ai.AgentOnNavMesh()) return;
    // A waypoint off the surface (floating, inside a prop) is sought at the nearest walkable point.
    engine::Vector3 goal = m_TargetPos->Position();
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(goal, 10.0f, engine::NavMesh::AllAreas, &hit)) goal = hit.position;
    ai.SetAgentDestination(goal);
    m_DestinationSet = true;
  }
  bool m_DestinationSet = false;
};

template <class AI, class StateBase>
class CourseStunState : public StateBase {
 public:
  using StateBase::StateBase;
  /// Seconds of the current stun (written by StunTaking).
  float stunTime = 0.0f;
  /// Seconds between two attempts to put the agent back on the surface.
  float ReinitializationDelay = 1.0f;

  void Enter() override {
    StateBase::Enter();
    LogKit::LogInfo("AI State: Stun State", 0);
    this->m_AI->SetAnimBool("Walking", false);
    this->m_AI->SetAgentEnabled(false);
    this->m_StateTimer = stunTime;
  }
  void Update(float dt) override {
    StateBase::Update(dt);
    if (this->m_StateTimer > 0.0f) return;
    if (this->m_AI->TryRecoverAgent())
      this->m_StateMachine->ChangeState(this->m_AI->randomMoveState);
    else
      this->m_StateTimer = ReinitializationDelay;
  }
};

}  // namespace Quillmarch::AI
