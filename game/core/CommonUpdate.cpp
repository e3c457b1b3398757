#include "game/core/CommonUpdate.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/scene/ComponentRegistry.h"

namespace Quillmarch {

QM_REGISTER_COMPONENT(CommonUpdate);

void CommonUpdate::Register(IUpdateable* obj) {
  if (!obj) return;
  for (auto& r : m_UpdateList)
    if (r.Get() == obj) return;
  m_UpdateList.emplace_back(obj);
}

void CommonUpdate::Unregister(IUpdateable* obj) {
  // During the walk a removal only clears the slot, so no listed object is skipped.
  for (auto& r : m_UpdateList)
    if (r.Get() == obj) r.Reset();
  if (!m_Walking) std::erase_if(m_UpdateList, [](const engine::Ref<IUpdateable>& r) { return !r; });
}

void CommonUpdate::Update() {
  const float dt = engine::Engine::Current().GetClock().DeltaTime();
  bool sawDead = false;
  struct WalkFlag {
    bool& flag;
    explicit WalkFlag(bool& f) : flag(f) { flag = true; }
    ~WalkFlag() { flag = false; }
  } walking(m_Walking);
  // The length is read anew before each call: an object registered during the walk is
  // updated in this same frame, each present object exactly once.
  for (size_t i = 0; i < m_UpdateList.size(); ++i) {
    IUpdateable* obj = m_UpdateList[i].Get();
    if (!obj) {
      sawDead = true;
      continue;
    }
    obj->OnUpdate(dt);
  }
  if (sawDead) std::erase_if(m_UpdateList, [](const engine::Ref<IUpdateable>& r) { return !r; });
}

}  // namespace Quillmarch
