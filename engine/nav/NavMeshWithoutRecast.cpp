// The navmesh of a build that has no Recast/Detour to link (the browser build when their
// sources are not at hand): no surface is ever baked, so every query answers "not on the
// mesh" and agents stand where they are. Said once in the log when a scene asks for it.
#ifdef QM_NO_RECAST
#include "engine/nav/NavMesh.h"

#include "engine/core/Engine.h"
#include "engine/nav/NavGeometry.h"

#include "engine/io/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

struct NavMesh::Impl {
  bool told = false;
};

NavMesh::NavMesh() : m_Impl(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

bool NavMesh::HasData() const { return false; }

void NavMesh::OnSceneLoaded(Scene& scene) {
  if (m_Impl->told) return;
  m_Impl->told = true;
  Log::Warning(fmt::format("NavMesh: {}: this build has no Recast/Detour, so bots that walk the navmesh stand still", scene.Name()));
}

bool NavMesh::Bake() { return Bake(NavMeshBuildSettings{}); }
bool NavMesh::Bake(const NavMeshBuildSettings& settings) { return Bake(NavGeometry{}, settings); }
bool NavMesh::Bake(const NavGeometry&, const NavMeshBuildSettings& settings) {
  m_Settings = settings;
  m_Baked = true;
  ++m_Generation;
  m_PolyCount = 0;
  return false;
}
bool NavMesh::EnsureBaked() { return false; }
void NavMesh::ClearBakeCache() {}

bool NavMesh::SamplePosition(const Vector3& position, float maxDistance, int areaMask, NavMeshHit* out) {
  return Engine::Current().GetModule<NavMesh>().Sample(position, maxDistance, areaMask, out);
}
bool NavMesh::Sample(const Vector3&, float, int, NavMeshHit* out) {
  if (out) *out = NavMeshHit{};
  return false;
}
bool NavMesh::FindNearest(const Vector3&, const Vector3&, int, Vector3&, uint64_t&) { return false; }
bool NavMesh::FindPath(const Vector3&, const Vector3&, int, std::vector<Vector3>& corners) {
  corners.clear();
  return false;
}
bool NavMesh::MoveAlongSurface(uint64_t&, const Vector3&, const Vector3&, int, Vector3&) { return false; }
bool NavMesh::IsValid(uint64_t) const { return false; }

}  // namespace engine
#endif  // QM_NO_RECAST
