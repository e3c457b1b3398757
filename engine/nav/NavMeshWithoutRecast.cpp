// NavMesh on our own walkable-surface grid (GridNav), for builds that link no Recast/Detour
// (the browser build, or a desktop build configured with QM_GRID_NAV). Same bake cache and
// queries as the Recast build; the "polygons" are the grid's cells, and a cell ref carries
// the bake it belongs to, so refs die with the mesh.
#ifdef QM_NO_RECAST
#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/nav/GridNav.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "nlohmann/json.hpp"

namespace engine {

namespace {

constexpr size_t kCacheSize = 4;

bool WalkableArea(int areaMask) { return (areaMask & 1) != 0; }  // every cell is in area 0

}  // namespace

struct NavMesh::Impl {
  struct CacheEntry {
    uint64_t hash;
    std::shared_ptr<GridNav> grid;
  };
  std::vector<CacheEntry> cache;  // most recent last
  std::shared_ptr<GridNav> grid;  // the mesh in use, or null
  uint32_t serial = 0;            // bakes so far: the high half of every ref

  uint64_t Ref(int cell) const { return (static_cast<uint64_t>(serial) << 32) | static_cast<uint32_t>(cell + 1); }
  int Cell(uint64_t ref) const {
    if (!grid || (ref >> 32) != serial) return -1;
    const int cell = static_cast<int>(ref & 0xffffffffu) - 1;
    return cell >= 0 && cell < grid->CellCount() ? cell : -1;
  }
};

NavMesh::NavMesh() : m_Impl(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

bool NavMesh::HasData() const { return m_Impl->grid != nullptr; }

bool NavMesh::Bake(const NavGeometry& geometry, const NavMeshBuildSettings& settings) {
  m_Settings = settings;
  m_Baked = true;
  ++m_Generation;
  ++m_Impl->serial;
  m_Impl->grid.reset();
  m_PolyCount = 0;
  const uint64_t hash = geometry.Hash(settings.Salt());
  auto& cache = m_Impl->cache;
  auto hit = std::find_if(cache.begin(), cache.end(), [&](const Impl::CacheEntry& e) { return e.hash == hash; });
  if (hit != cache.end()) {
    Impl::CacheEntry entry = std::move(*hit);
    cache.erase(hit);
    cache.push_back(std::move(entry));
  } else {
    ++m_BuildCount;
    auto grid = std::make_shared<GridNav>();
    std::string error;
    if (!grid->Build(geometry, settings, &error)) {
      if (!error.empty())
        Log::Error(error);
      else if (geometry.TriangleCount() > 0 && std::count(geometry.walkable.begin(), geometry.walkable.end(), 1) > 0)
        Log::Warning("NavMesh: the bake produced no walkable surface");
      return false;
    }
    if (cache.size() >= kCacheSize) cache.erase(cache.begin());
    cache.push_back({hash, std::move(grid)});
  }
  m_Impl->grid = cache.back().grid;
  m_PolyCount = m_Impl->grid->CellCount();
  return true;
}

// The grid's bake cache lives in each NavMesh and goes with it: nothing is kept for the process.
void NavMesh::ClearBakeCache() {}
// The grid bakes in a few milliseconds and a browser has no folder to keep it in.
void NavMesh::SetBakeFolder(const std::filesystem::path&) {}

const char* NavMesh::PolyWord() { return "grid cells"; }


bool NavMesh::Sample(const Vector3& position, float maxDistance, int areaMask, NavMeshHit* out) {
  if (out) *out = NavMeshHit{};
  if (!EnsureBaked() || !(maxDistance >= 0.0f)) return false;
  Vector3 nearest;
  uint64_t ref = 0;
  const float d = std::min(maxDistance, 1e4f);
  if (!FindNearest(position, {d, d, d}, areaMask, nearest, ref)) return false;
  const float dist = Vector3::Distance(position, nearest);
  if (dist > maxDistance) return false;
  if (out) {
    out->hit = true;
    out->position = nearest;
    out->distance = dist;
    out->mask = 1;
  }
  return true;
}

bool NavMesh::FindNearest(const Vector3& p, const Vector3& halfExtents, int areaMask, Vector3& out, uint64_t& ref) {
  if (!EnsureBaked() || !WalkableArea(areaMask)) return false;
  int cell = -1;
  if (!m_Impl->grid->FindNearest(p, halfExtents, out, cell)) return false;
  ref = m_Impl->Ref(cell);
  return true;
}

bool NavMesh::FindPath(const Vector3& start, const Vector3& end, int areaMask, std::vector<Vector3>& corners) {
  corners.clear();
  if (!EnsureBaked() || !WalkableArea(areaMask)) return false;
  const Vector3 ext{m_Settings.agentRadius * 2 + 0.5f, m_Settings.agentHeight, m_Settings.agentRadius * 2 + 0.5f};
  return m_Impl->grid->FindPath(start, end, ext, corners);
}

bool NavMesh::MoveAlongSurface(uint64_t& ref, const Vector3& start, const Vector3& target, int areaMask, Vector3& out,
                               bool* onSurface) {
  if (onSurface) *onSurface = false;  // the grid's heights are not promised to repeat
  int cell = m_Impl->Cell(ref);
  if (cell < 0 || !WalkableArea(areaMask)) return false;
  if (!m_Impl->grid->MoveAlongSurface(cell, start, target, out)) return false;
  ref = m_Impl->Ref(cell);
  return true;
}

bool NavMesh::IsValid(uint64_t ref) const { return m_Impl->Cell(ref) >= 0; }

}  // namespace engine
#endif  // QM_NO_RECAST
