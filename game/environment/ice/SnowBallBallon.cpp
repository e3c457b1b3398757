#include "game/environment/ice/SnowBallBallon.h"

#include "engine/io/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/environment/FruitBombPool.h"

namespace Quillmarch::Environment {

QM_REGISTER_COMPONENT(SnowBallBallon);

void SnowBallBallon::Reflect(engine::FieldVisitor& v) {
  v("m_ShotInterval", m_ShotInterval);
  v("m_Bomb", m_Bomb);
  v("m_ShotForce", m_ShotForce);
  v("waitTime", waitTime);
}

void SnowBallBallon::Awake() {
  if (engine::Transform* t = GetTransform().Find("ShotPoint")) m_ShotPoint = t;
}

void SnowBallBallon::Start() {
  // A launcher that cannot complete a shot is refused once, with its name, instead of
  // warning at every interval for the rest of the level.
  if (!m_Bomb || !m_ShotPoint) {
    engine::Log::Warning("m_Bomb or m_ShotPoint is not set.");
    engine::Log::Error("SnowBallBallon on '{}': {} missing; the launcher does not fire", Name(),
                       !m_Bomb ? "the bomb template (m_Bomb) is" : "the child \"ShotPoint\" is");
    m_CanFire = false;
    return;
  }
  if (!m_Bomb->GetComponent<engine::Rigidbody>()) {
    engine::Log::Warning("Bomb does not have a Rigidbody component.");
    engine::Log::Error("SnowBallBallon on '{}': the bomb template '{}' has no Rigidbody; the launcher does not fire",
                       Name(), m_Bomb->Name());
    m_CanFire = false;
    return;
  }
  StartCoroutine(ShotRoutine());
}

engine::Routine SnowBallBallon::ShotRoutine() {
  co_await engine::WaitForSeconds(waitTime);
  for (;;) {
    co_await engine::WaitForSeconds(m_ShotInterval);
    Shot();
  }
}

engine::GameObject* SnowBallBallon::Shot() {
  if (!m_CanFire || !m_Bomb || !m_ShotPoint) return nullptr;
  // Parked bombs are reused, so a long level does not grow the pool by one bomb per shot.
  engine::GameObject* bomb = FruitBombPool::GetParticleSystem(*m_Bomb);
  if (!bomb) return nullptr;
  bomb->GetTransform().SetPositionAndRotation(m_ShotPoint->Position(), m_ShotPoint->Rotation());
  auto* body = bomb->GetComponent<engine::Rigidbody>();
  if (!body) {
    engine::Log::Warning("Bomb does not have a Rigidbody component.");
    engine::Object::Destroy(bomb);
    return nullptr;
  }
  body->SetVelocity(engine::Vector3::Zero());
  body->SetAngularVelocity(engine::Vector3::Zero());
  body->AddForce(m_ShotPoint->Forward() * m_ShotForce, engine::ForceMode::Impulse);
  FruitBombPool::ReturnGO(bomb, kBombLifetime);
  return bomb;
}

}  // namespace Quillmarch::Environment
