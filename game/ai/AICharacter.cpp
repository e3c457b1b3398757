#include "game/ai/AICharacter.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"

namespace Quillmarch::AI {

void AICharacter::Reflect(engine::FieldVisitor& v) { v("damageParticleSys", damageParticleSys); }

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
  // A leave report clears the flag even while another ground collider overlaps; the next
  // physics step's stay report sets it again.
  auto wire = [](ColliderCheck* probe, bool& flag) {
    if (!probe) return;
    probe->onTrigger.AddListener([&flag] { flag = true; });
    probe->onExit.AddListener([&flag] { flag = false; });
  };
  wire(m_GroundCheck.Get(), m_IsGrounded);
  wire(m_FrontCheck.Get(), m_CanFront);
  wire(m_BackCheck.Get(), m_CanBack);
  wire(m_LeftCheck.Get(), m_CanLeft);
  wire(m_RightCheck.Get(), m_CanRight);
  OnStart();
}

void AICharacter::SetMoveVelocity(float xVelocity, float zVelocity) {
  if (!m_Rb) return;
  m_Rb->SetVelocity({xVelocity, m_Rb->Velocity().y, zVelocity});
}

void AICharacter::SetJumpVelocity(float yVelocity) {
  if (!m_Rb || !m_IsGrounded) return;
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
