/*
 * Recycles effects through one static queue. Both GetParticleSystem overloads try TakeParked first
 * and differ only in how they create a copy when it finds nothing. ReturnParticleSystem closes the
 * loop: its ParkAfter routine waits, switches the effect off and queues it again.
 */
#include "game/environment/ParticleSystemPool.h"

#include "engine/core/ResetHook.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "game/core/MonoSingleton.h"

namespace Quillmarch::Environment {

namespace {
const engine::ResetHook g_Reset([] { ParticleSystemPool::Clear(); });

engine::Routine ParkAfter(engine::Ref<engine::ParticleSystem> effect, float delay,
                          std::deque<engine::Ref<engine::ParticleSystem>>* queue) {
  co_await engine::WaitForSeconds(delay);
  if (auto* ps = effect.Get()) {
    // Only the object holding the ParticleSystem is switched, here and in TakeParked, so when the
    // system sits on a child its root is left as it was.
    ps->GetGameObject().SetActive(false);
    queue->push_back(effect);
  }
}
}  // namespace

std::deque<engine::Ref<engine::ParticleSystem>>& ParticleSystemPool::Queue() {
  static std::deque<engine::Ref<engine::ParticleSystem>> queue;
  return queue;
}

engine::ParticleSystem* ParticleSystemPool::TakeParked() {
  auto& q = Queue();
  while (!q.empty()) {
    engine::ParticleSystem* ps = q.front().Get();
    // Popped before the test, so dead entries leave the queue for good and the loop comes to an
    // end.
    q.pop_front();
    if (!ps) continue;  // its scene is gone
    ps->GetGameObject().SetActive(true);
    return ps;
  }
  return nullptr;
}

engine::ParticleSystem* ParticleSystemPool::GetParticleSystem(const engine::ParticleSystem& effectTemplate) {
  if (auto* ps = TakeParked()) return ps;
  engine::GameObject* go = MonoSingleton::Instance().InstantiateObject(effectTemplate.GetGameObject());
  go->SetActive(true);
  // The system may sit on a child of the copied object, so the search includes the children.
  return go->GetComponentInChildren<engine::ParticleSystem>();
}

engine::ParticleSystem* ParticleSystemPool::GetParticleSystem(const std::string& templatePath) {
  if (auto* ps = TakeParked()) return ps;
  engine::GameObject* go = engine::Instantiate(templatePath);
  return go ? go->GetComponentInChildren<engine::ParticleSystem>() : nullptr;
}

// Call it once per hand-out: a second return would queue the same effect twice, and two later
// callers could receive it.
void ParticleSystemPool::ReturnParticleSystem(engine::ParticleSystem* particleSystem, float delay) {
  if (!particleSystem) return;
  MonoSingleton::Instance().RunSync(ParkAfter(engine::Ref<engine::ParticleSystem>(particleSystem), delay, &Queue()));
}

// Empties the queue only; returns still waiting are not cancelled here.
void ParticleSystemPool::Clear() { Queue().clear(); }

size_t ParticleSystemPool::ParkedCount() { return Queue().size(); }

}  // namespace Quillmarch::Environment
