#pragma once
// NavMesh: the engine module that bakes a scene's walkable surface (Recast) and answers
// path and surface queries on it (Detour). A scene is baked when it finishes loading;
// bakes are cached by the content hash of geometry and settings, so reloading a scene
// reuses its mesh; with a bake folder set, baked tiles are also kept on disk for the next
// run (NavBakeFile.h says when a kept tile is taken). Agents (NavAgent) ask it for paths and moves along the surface.
//
// Areas: every baked polygon is in area 0, the walkable area, whose mask bit is 1
// (AllAreas = -1 admits every area).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshHit.h"

namespace engine {

class NavGeometry;
class Scene;

class NavMesh final : public EngineModule {
 public:
  static constexpr int AllAreas = -1;

  NavMesh();
  ~NavMesh() override;

  void OnSceneLoaded(Scene& scene) override;

  /// Nearest point of the navmesh within `maxDistance` metres of `position` (world space)
  /// on an area in `areaMask`. Bakes first when nothing has been baked yet.
  static bool SamplePosition(const Vector3& position, float maxDistance, int areaMask, NavMeshHit* out);
  bool Sample(const Vector3& position, float maxDistance, int areaMask, NavMeshHit* out);

  /// Bakes the loaded scenes with the active scene's settings (tests, tools, after a level edit).
  bool Bake();
  /// Bakes the loaded scenes with explicit settings.
  bool Bake(const NavMeshBuildSettings& settings);
  /// Bakes the given geometry (tools, benchmarks).
  bool Bake(const NavGeometry& geometry, const NavMeshBuildSettings& settings);

  bool HasData() const;
  int PolyCount() const { return m_PolyCount; }
  /// Bakes really built by this navmesh (cache hits excluded). The cache of baked tiles
  /// is the process's, keyed by the geometry and settings baked, so another Engine loading
  /// the same level takes the tile from it.
  int BuildCount() const { return m_BuildCount; }
  /// Forgets every baked tile (tests, tools that measure a bake); files on disk stay.
  static void ClearBakeCache();
  /// Keeps baked tiles in `dir` between runs and takes them from there (the game sets its
  /// cache folder); an empty path, the default, keeps them for this run only.
  static void SetBakeFolder(const std::filesystem::path& dir);
  /// Changes whenever the mesh is replaced; agents re-place themselves when it does.
  uint64_t Generation() const { return m_Generation; }
  const NavMeshBuildSettings& Settings() const { return m_Settings; }

  // ---- engine-internal: queries for agents (polygon refs are opaque and die with the mesh)
  bool FindNearest(const Vector3& p, const Vector3& halfExtents, int areaMask, Vector3& out, uint64_t& ref);
  /// Corners of the straight path from start to end (end included); false without a path.
  bool FindPath(const Vector3& start, const Vector3& end, int areaMask, std::vector<Vector3>& corners);
  /// Slides from `start` (on polygon `ref`) toward `target` staying on the surface; updates ref.
  /// `onSurface`, when given, tells whether `out` is the surface point at its x and z (the
  /// height read from the polygon's detail mesh): a slide from such a point to a target
  /// straight above or below it returns that point again, so callers may skip it.
  bool MoveAlongSurface(uint64_t& ref, const Vector3& start, const Vector3& target, int areaMask, Vector3& out,
                        bool* onSurface = nullptr);
  bool IsValid(uint64_t ref) const;

 private:
  struct Impl;
  bool EnsureBaked();
  /// What the bake's cells are called in the load log ("polygons", "grid cells").
  static const char* PolyWord();
  std::unique_ptr<Impl> m_Impl;
  NavMeshBuildSettings m_Settings;
  int m_PolyCount = 0;
  int m_BuildCount = 0;
  uint64_t m_Generation = 0;
  bool m_Baked = false;
};

}  // namespace engine
