/*
 * Watches registered transforms and reacts once to each drop below the fall line. Update checks a
 * limited number per frame, moving a cursor round the list, and each entry's fallen flag stops a
 * drop from being handled again until the object is back up. HandleFall may change the list while
 * Update is walking it, so entries are reached by index and the size is read afresh at each step.
 */
#include "game/character/FallDetectionManager.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/character/IResurrection.h"

namespace Quillmarch::Character {

QM_REGISTER_COMPONENT(FallDetectionManager);

void FallDetectionManager::Reflect(engine::FieldVisitor& v) { v("objectsPerFrame", objectsPerFrame); }

FallDetectionManager* FallDetectionManager::FindInScene() { return engine::FindObjectOfType<FallDetectionManager>(); }

void FallDetectionManager::Register(engine::Transform* obj) {
  if (!obj) return;
  for (auto& e : m_Entries)
    if (e.transform.Get() == obj) return;
  m_Entries.push_back(Entry{engine::Ref<engine::Transform>(obj), false});
}

void FallDetectionManager::Unregister(engine::Transform* obj) {
  std::erase_if(m_Entries, [obj](const Entry& e) { return e.transform.Get() == obj; });
}

bool FallDetectionManager::FallState(const engine::Transform* obj) const {
  for (auto& e : m_Entries)
    if (e.transform.Get() == obj) return e.fallen;
  return false;
}

void FallDetectionManager::HandleFall(engine::Transform& obj) {
  engine::GameObject& go = obj.GetGameObject();
  if (auto* r = go.GetComponent<IResurrection>())
    r->Resurrect();
  else
    engine::Object::Destroy(&go);
}

void FallDetectionManager::DropDead() {
  std::erase_if(m_Entries, [](const Entry& e) { return !e.transform; });
}

void FallDetectionManager::Update() {
  // Comes first so that entries of vanished objects do not use up this frame's checks.
  DropDead();
  for (int i = 0; i < objectsPerFrame; ++i) {
    // Tested on every pass, because a revival may unregister the last entry and the modulo below
    // would then divide by zero.
    if (m_Entries.empty()) return;
    // Advances before reading, and the modulo also brings the cursor back into range after the
    // list has shrunk. With three entries and the cursor at 0, the order is 1, 2, 0.
    currentIndex = (currentIndex + 1) % static_cast<int>(m_Entries.size());
    const size_t index = static_cast<size_t>(currentIndex);
    engine::Transform* t = m_Entries[index].transform.Get();
    if (!t) continue;
    if (t->Position().y < kFallLine) {
      if (!m_Entries[index].fallen) {
        // Mark first: a revival may register or unregister objects and reshuffle the list.
        m_Entries[index].fallen = true;
        HandleFall(*t);
      }
    } else {
      m_Entries[index].fallen = false;
    }
  }
}

}  // namespace Quillmarch::Character
