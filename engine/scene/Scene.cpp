/*
 * Defines the Scene members that need GameObject and json as complete types.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/GameObject.h"
#include "nlohmann/json.hpp"

namespace engine {

Scene::~Scene() = default;

void Scene::SetSettings(const nlohmann::json& s) { m_Settings = std::make_shared<nlohmann::json>(s); }

}  // namespace engine
