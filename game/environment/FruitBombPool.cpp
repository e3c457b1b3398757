/*
 * Reuses fired bombs through one static queue. GetParticleSystem takes from the front or makes a
 * copy, and ReturnGO starts a ParkAfter routine that waits, switches the bomb off and puts it at
 * the back.
 */
#include "game/environment/FruitBombPool.h"

#include "engine/core/ResetHook.h"
#include "engine/scene/GameObject.h"
#include "game/core/MonoSingleton.h"

namespace Quillmarch::Environment {

namespace {
const engine::ResetHook g_Reset([] { FruitBombPool::Clear(); });

engine::Routine ParkAfter(engine::Ref<engine::GameObject> bomb, float delay, std::deque<engine::Ref<engine::GameObject>>* queue) {
  co_await engine::WaitForSeconds(delay);
  // The bomb may have been destroyed during the wait, so the Ref is resolved only now.
  if (auto* go = bomb.Get()) {
    go->SetActive(false);
    queue->push_back(bomb);
  }
}
}  // namespace

// The queue is a function-local static, so the pointer handed to a waiting ParkAfter stays valid
// across level changes.
std::deque<engine::Ref<engine::GameObject>>& FruitBombPool::Queue() {
  static std::deque<engine::Ref<engine::GameObject>> queue;
  return queue;
}

engine::GameObject* FruitBombPool::GetParticleSystem(const engine::GameObject& bombTemplate) {
  auto& q = Queue();
  while (!q.empty()) {
    engine::GameObject* go = q.front().Get();
    q.pop_front();
    // A parked bomb destroyed in the meantime leaves an empty Ref, which is dropped before the
    // next one is tried.
    if (!go) continue;
    go->SetActive(true);
    return go;
  }
  engine::GameObject* go = MonoSingleton::Instance().InstantiateObject(bombTemplate);
  go->SetActive(true);
  return go;
}

void FruitBombPool::ReturnGO(engine::GameObject* bomb, float delay) {
  if (!bomb) return;
  MonoSingleton::Instance().RunSync(ParkAfter(engine::Ref<engine::GameObject>(bomb), delay, &Queue()));
}

void FruitBombPool::Clear() { Queue().clear(); }

size_t FruitBombPool::ParkedCount() { return Queue().size(); }

}  // namespace Quillmarch::Environment
