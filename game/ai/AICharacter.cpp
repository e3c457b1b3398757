#include "game/ai/AICharacter.h"

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"

namespace Quillmarch::AI {

void AICharacter::Reflect(engine::FieldVisitor& v) {
  v("damageParticleSys", damageParticleSys);
  v("floorLossTime", floorLossTime);
}

namespace {
// The probes report in the physics step and are read there: the fixed step's clock counts
// the steps themselves, where the frame's clock stands still through a frame's steps.
double Now() { return engine::Engine::Current().GetClock().FixedTime(); }
}  // namespace

bool AICharacter::HasFloor(const ProbeState& p) const {
  if (p.touching) return true;
  return p.everFloor && Now() - p.lastFloor < static_cast<double>(floorLossTime);
}

void AICharacter::Awake() {
  m_Rb = GetComponent<engine::Rigidbody>();
  m_Anim = GetComponentInChildren<Character::Old_CharacterAnimController>(true);
  auto probe = [this](const char* path) -> ColliderCheck* {
    engine::Transform* t = GetTransform().Find(path);
    return t ? t->GetGameObject().GetComponent<ColliderCheck>() : nullptr;
  };
  m_GroundCheck = probe("CharacterModel");
  m_FrontCheck = probe("ColliderCheck/FrontCheck");
  m_BackCheck = probe("ColliderCheck/BackCheck");
  m_LeftCheck = probe("ColliderCheck/LeftCheck");
  m_RightCheck = probe("ColliderCheck/RightCheck");
  OnAwake();
}

void AICharacter::Start() {
  // A leave report ends the touch, but the floor is kept for floorLossTime after the last
  // stay report: the next physics step's stay (another tile under the probe) renews it.
  auto wire = [](ColliderCheck* probe, ProbeState& state) {
    if (!probe) return;
    probe->onTrigger.AddListener([&state] {
      state.touching = true;
      state.everFloor = true;
      state.lastFloor = Now();
    });
    probe->onExit.AddListener([&state] { state.touching = false; });
  };
  wire(m_GroundCheck.Get(), m_Ground);
  wire(m_FrontCheck.Get(), m_Front);
  wire(m_BackCheck.Get(), m_Back);
  wire(m_LeftCheck.Get(), m_Left);
  wire(m_RightCheck.Get(), m_Right);
  OnStart();
}

void AICharacter::SetMoveVelocity(float xVelocity, float zVelocity) {
  if (!m_Rb) return;
  m_Rb->SetVelocity({xVelocity, m_Rb->Velocity().y, zVelocity});
}

void AICharacter::SetJumpVelocity(float yVelocity) {
  if (!m_Rb || !isGrounded()) return;
  engine::Vector3 v = m_Rb->Velocity();
  m_Rb->SetVelocity({v.x, yVelocity, v.z});
}

void AICharacter::DamageTaking(engine::Vector3 hitPosition) {
  if (damageParticleSys.empty()) return;
  if (engine::GameObject* fx = engine::Instantiate(damageParticleSys)) {
    fx->GetTransform().SetPosition(hitPosition);
    engine::Object::Destroy(fx, 2.0f);
  }
}

}  // namespace Quillmarch::AI
