#pragma once
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace engine {

template <class T>
T* FindObjectOfType(bool includeInactive) {
  if (!Engine::HasCurrent()) return nullptr;
  for (auto& scene : Engine::Current().Scenes().LoadedScenes())
    for (auto& root : scene->Roots())
      if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  if (!Engine::HasCurrent()) return out;
  for (auto& scene : Engine::Current().Scenes().LoadedScenes())
    for (auto& root : scene->Roots()) {
      auto part = root->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), part.begin(), part.end());
    }
  return out;
}

}  // namespace engine
