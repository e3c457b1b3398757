#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "nlohmann/json.hpp"

namespace engine {

Scene::~Scene() = default;

void Scene::SetSettings(const nlohmann::json& s) { m_Settings = std::make_shared<nlohmann::json>(s); }

void Scene::AddRoot(std::unique_ptr<GameObject> go) {
  go->m_Scene = this;
  go->m_Parent = nullptr;
  m_Roots.push_back(std::move(go));
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* go) {
  auto it = std::find_if(m_Roots.begin(), m_Roots.end(), [&](auto& p) { return p.get() == go; });
  if (it == m_Roots.end()) return nullptr;
  auto owned = std::move(*it);
  m_Roots.erase(it);
  owned->m_Scene = nullptr;
  return owned;
}

}  // namespace engine
