#pragma once
// What the race and ice bots share on top of BaseAI: waypoints, the state machine's
// start and per-frame step from the scene's dispatcher, stuns, and the periodic
// clean-up of velocity that knock-backs leave in the body while the agent walks.
#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "game/ai/AIStateMachine.h"
#include "game/ai/BaseAI.h"
#include "game/character/FallDetectionManager.h"
#include "game/character/IDamageable.h"
#include "game/character/IStunable.h"
#include "game/core/CommonUpdate.h"
#include "game/core/LogKit.h"

namespace Quillmarch::AI {

template <class Self, class State>
class CourseAIController : public BaseAI, public IDamageable, public IStunable, public IUpdateable {
 public:
  /// Seconds between two velocity clean-ups (the first this long after start).
  static constexpr float kVelocityResetInterval = 3.0f;

  /// The course waypoints in order.
  std::vector<engine::Ref<engine::Transform>> targetPosList;
  /// Index of the waypoint now sought.
  int curTargetPosIndex = 0;
  /// The agent's speed, m/s.
  float moveSpeed = 3.5f;
  /// Resource path of the hit effect's template (drawn from the effect pool); empty: none.
  std::string damageParticleSys;

  AIStateMachine<State> m_StateMachine;

  bool HasWaypoints() const { return !targetPosList.empty(); }

  void StunTaking(float time) override {
    auto& stun = static_cast<Self&>(*this).stunState;
    stun.stunTime = time;
    m_StateMachine.ChangeState(stun);
  }

  void OnUpdate(float dt) override {
    // A bot taken out of play (deactivated by a goal) stays registered but does nothing.
    if (!GetGameObject().ActiveInHierarchy()) return;
    if (m_StateMachine.CurrentState) m_StateMachine.CurrentState->Update(dt);
  }

  void StopAndResetVelocity() {
    LogKit::LogInfo("AI Bot: StopAndResetVelocity", 0);
    if (!AgentEnabled() || !nav->IsOnNavMesh()) return;
    nav->SetIsStopped(true);
    if (rb) {
      rb->SetVelocity(engine::Vector3::Zero());
      rb->SetAngularVelocity(engine::Vector3::Zero());
    }
    nav->SetIsStopped(false);
  }

  void Reflect(engine::FieldVisitor& v) override {
    BaseAI::Reflect(v);
    v("targetPosList", targetPosList);
    v("curTargetPosIndex", curTargetPosIndex);
    v("moveSpeed", moveSpeed);
    v("damageParticleSys", damageParticleSys);
  }

  void Start() override {
    if (targetPosList.empty())
      engine::Log::Warning("{} on '{}': no waypoints (targetPosList is empty); the bot idles", TypeName(), Name());
    m_StateMachine.Initialize(static_cast<Self&>(*this).waitState);
    ResolveSceneReferences();
    if (fallDetectionManager) fallDetectionManager->Register(&GetTransform());
    if (commonUpdate) commonUpdate->Register(this);
    else engine::Log::Warning("{} on '{}': no CommonUpdate in the scene; the bot does not move", TypeName(), Name());
    InvokeRepeating([this] { StopAndResetVelocity(); }, kVelocityResetInterval, kVelocityResetInterval);
  }

};

}  // namespace Quillmarch::AI
