// The parts of NavMesh that do not depend on how the surface is baked: which settings a
// scene asks for, the bake at load with its log line, the bake on first use, and the
// static query. The Recast build (NavMesh.cpp) and the grid build (NavMeshWithoutRecast.cpp)
// each add the bake itself and the queries.
#include <chrono>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "fmt/format.h"
#include "nlohmann/json.hpp"

namespace engine {

void NavMesh::OnSceneLoaded(Scene& scene) {
  NavMeshBuildSettings s;
  if (const nlohmann::json* settings = scene.Settings())
    if (auto it = settings->find("nav"); it != settings->end()) s.ApplyJson(*it, scene.Name().c_str());
  const int built = m_BuildCount;
  const auto begin = std::chrono::steady_clock::now();
  Bake(s);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  if (m_PolyCount > 0)
    Log::Info(fmt::format("NavMesh: {} baked in {:.1f} ms ({} {}{})", scene.Name(), ms, m_PolyCount, PolyWord(),
                          m_BuildCount == built ? ", from the cache" : ""));
}

bool NavMesh::Bake() {
  NavMeshBuildSettings s;
  Scene& active = Engine::Current().Scenes().ActiveScene();
  if (const nlohmann::json* settings = active.Settings())
    if (auto it = settings->find("nav"); it != settings->end()) s.ApplyJson(*it, active.Name().c_str());
  return Bake(s);
}

bool NavMesh::Bake(const NavMeshBuildSettings& settings) {
  NavGeometry g;
  for (auto& scene : Engine::Current().Scenes().LoadedScenes()) g.AddScene(*scene, settings);
  return Bake(g, settings);
}

bool NavMesh::EnsureBaked() {
  // A level whose first query comes before any load reached this module (no agent asked
  // for it while loading) bakes here, and logs its bake as a load does.
  if (!m_Baked) OnSceneLoaded(Engine::Current().Scenes().ActiveScene());
  return HasData();
}

bool NavMesh::SamplePosition(const Vector3& position, float maxDistance, int areaMask, NavMeshHit* out) {
  return Engine::Current().GetModule<NavMesh>().Sample(position, maxDistance, areaMask, out);
}

}  // namespace engine
