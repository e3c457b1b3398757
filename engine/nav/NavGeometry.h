#pragma once
// NavGeometry: the triangle soup a navmesh is baked from, in world space. Walkable
// triangles come from static colliders on the walkable layers; every other static solid
// collider adds obstacle triangles that carve the mesh but are never walked on.
#include <cstdint>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Scene;
struct NavMeshBuildSettings;

class NavGeometry {
 public:
  std::vector<float> vertices;  ///< x, y, z per vertex, world space
  std::vector<int> triangles;   ///< three vertex indices per triangle
  std::vector<uint8_t> walkable;  ///< per triangle: 1 = may be walked on, 0 = obstacle only

  void Clear();
  int TriangleCount() const { return static_cast<int>(triangles.size() / 3); }
  /// Adds the static solid colliders of the scene's active objects.
  void AddScene(const Scene& scene, const NavMeshBuildSettings& settings);
  /// Adds one collider's shape (boxes exactly, spheres and capsules as low-poly hulls).
  void AddCollider(const Collider& collider, bool walkableSurface);
  /// A content hash of the geometry (with `salt`, e.g. the settings), for the bake cache.
  uint64_t Hash(uint64_t salt) const;

 private:
  int AddVertex(const Vector3& v);
  void AddTriangle(int a, int b, int c, bool walk);
};

}  // namespace engine
