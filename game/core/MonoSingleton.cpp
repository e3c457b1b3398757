/*
 * Finds or creates the single host, which then starts routines and copies objects for callers that
 * have no lasting object of their own. Instance and Awake share m_Instance: whichever runs first
 * fills it.
 */
#include "game/core/MonoSingleton.h"

#include "engine/core/Engine.h"
#include "engine/core/ResetHook.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"

namespace Quillmarch {

QM_REGISTER_COMPONENT(MonoSingleton);

namespace {
const engine::ResetHook g_Reset([] { MonoSingleton::Reset(); });
}  // namespace

MonoSingleton& MonoSingleton::Instance() {
  if (!m_Instance) {
    if (auto* found = engine::FindObjectOfType<MonoSingleton>()) {
      m_Instance = found;
    } else {
      engine::GameObject* go = engine::GameObject::Create("MonoSingleton");
      // The return below dereferences m_Instance, which on this path is set by the new component's
      // Awake, not here.
      go->AddComponent<MonoSingleton>();  // wakes and takes the instance
    }
  }
  return *m_Instance;
}

void MonoSingleton::Awake() {
  if (!m_Instance) {
    m_Instance = this;
    engine::Engine::Current().Scenes().DontDestroyOnLoad(GetGameObject());
  } else if (m_Instance.Get() != this) {
    // Removes the whole object, so other components on a duplicate host go with it.
    engine::Object::Destroy(&GetGameObject());
  }
}

engine::RoutineId MonoSingleton::RunSync(engine::Routine routine) { return StartCoroutine(std::move(routine)); }

engine::GameObject* MonoSingleton::InstantiateObject(const engine::GameObject& original) { return engine::Instantiate(original); }

}  // namespace Quillmarch
