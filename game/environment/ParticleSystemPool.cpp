#include "game/environment/ParticleSystemPool.h"

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/core/MonoSingleton.h"

namespace Quillmarch::Environment {

namespace {
const bool g_ResetHooked = [] {
  engine::Engine::AddResetHook([] { ParticleSystemPool::Clear(); });
  return true;
}();

engine::Routine ReturnLater(engine::Ref<engine::ParticleSystem> ps, float delay,
                            std::deque<engine::Ref<engine::ParticleSystem>>* pool) {
  co_await engine::WaitForSeconds(delay);
  if (!ps) co_return;
  ps->GetGameObject().SetActive(false);
  pool->push_back(ps);
}
}  // namespace

engine::ParticleSystem* ParticleSystemPool::GetParticleSystem(const engine::ParticleSystem* prefab) {
  while (!m_ParticlePool.empty()) {
    engine::Ref<engine::ParticleSystem> ps = m_ParticlePool.front();
    m_ParticlePool.pop_front();
    if (!ps) continue;  // went with its scene
    ps->GetGameObject().SetActive(true);
    return ps.Get();
  }
  if (!prefab) return nullptr;
  engine::GameObject* go = MonoSingleton::Instance().InstantiateObject(prefab->GetGameObject());
  go->SetActive(true);
  return go->GetComponent<engine::ParticleSystem>();
}

void ParticleSystemPool::ReturnParticleSystem(engine::ParticleSystem* particleSystem, float delay) {
  if (!particleSystem) return;
  MonoSingleton::Instance().RunSync(ReturnLater(engine::Ref<engine::ParticleSystem>(particleSystem), delay, &m_ParticlePool));
}

void ParticleSystemPool::Clear() { m_ParticlePool.clear(); }

}  // namespace Quillmarch::Environment
