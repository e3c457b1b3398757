#include "game/character/FallDetectionManager.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace Quillmarch::Character {

QM_REGISTER_COMPONENT(FallDetectionManager);

void FallDetectionManager::Register(engine::Transform& obj) {
  for (auto& r : objectsToMonitor)
    if (r.Get() == &obj) return;
  objectsToMonitor.emplace_back(&obj);
  objectFallStates[&obj] = false;
}

void FallDetectionManager::Unregister(engine::Transform& obj) {
  auto it = std::find_if(objectsToMonitor.begin(), objectsToMonitor.end(), [&](auto& r) { return r.Get() == &obj; });
  if (it == objectsToMonitor.end()) return;
  objectsToMonitor.erase(it);
  objectFallStates.erase(&obj);
}

}  // namespace Quillmarch::Character
