#pragma once
// Finding components among the loaded scenes. Cheap to include: it needs neither the scene
// loader nor JSON (GameObject.h includes it, so existing callers keep compiling).
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace detail {
/// The root objects of every loaded scene: the persistent scene first, then in load
/// order, each in its root order. Empty when no engine runs.
std::vector<GameObject*> LoadedRoots();
}  // namespace detail

/// First component of type T on an active object among the loaded scenes (persistent
/// scene first, then in load order, each tree depth-first), or null.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  for (GameObject* root : detail::LoadedRoots())
    if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

/// Every such component.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (GameObject* root : detail::LoadedRoots()) {
    auto part = root->GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

}  // namespace engine
