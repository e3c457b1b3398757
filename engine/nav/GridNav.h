#pragma once
// GridNav: a walkable-surface grid baked from a NavGeometry, and the queries agents need
// (nearest point, paths with straightened corners, sliding along the surface). It stands
// in for the polygon navmesh in builds without Recast/Detour and builds everywhere.
//
// The bake voxelises the triangles into columns of solid spans (several per column, so
// stacked floors each get their own cells), keeps the tops that are flat enough with the
// agent's height of headroom above them, links neighbouring tops that differ by no more
// than the agent's climb, and erodes the cells within the agent's radius of any edge,
// wall or drop. Paths are A* over the cells (eight ways round, leaning toward the goal) pulled tight by
// line-of-sight checks along the linked cells; corners lie on cell centres.
//
// Cells are numbered 0..CellCount()-1; the numbers mean nothing after another Build.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

class NavGeometry;
struct NavMeshBuildSettings;

class GridNav {
 public:
  /// Bakes `geometry`. False when the level is too large for one grid (`error` says so)
  /// or nothing walkable is left (`error` stays empty).
  bool Build(const NavGeometry& geometry, const NavMeshBuildSettings& settings, std::string* error = nullptr);

  int CellCount() const { return static_cast<int>(m_Cells.size()); }
  bool Empty() const { return m_Cells.empty(); }

  /// The surface point nearest `p` among the cells that lie within the box of `halfExtents`
  /// round it (a point right above or below a cell, within a climb of it, counts as on it).
  bool FindNearest(const Vector3& p, const Vector3& halfExtents, Vector3& out, int& cell) const;
  /// Corners of the straight path from the surface point nearest `start` to the one nearest
  /// `end` (both looked for within `snapExtents`), start and end included. When `end` cannot
  /// be reached the path ends at the reachable point nearest it. False when either end has
  /// no surface near it.
  bool FindPath(const Vector3& start, const Vector3& end, const Vector3& snapExtents, std::vector<Vector3>& corners);
  /// Slides from `start` (on `cell`) toward `target` over linked cells near the way: the
  /// result is the reachable surface point nearest `target`; `cell` follows it.
  bool MoveAlongSurface(int& cell, const Vector3& start, const Vector3& target, Vector3& out);
  /// The surface height at (x, z) on `cell` (its centre height, tilted like its neighbours).
  float HeightAt(int cell, float x, float z) const;
  /// Cells linked to each other, directly or through others, share their region number.
  int Region(int cell) const { return m_Cells[static_cast<size_t>(cell)].region; }
  /// The centre of `cell` on the surface.
  Vector3 Centre(int cell) const;

 private:
  struct Cell {
    int x, z;          // column
    int floor, ceil;   // voxel heights of the top and of the solid above (or a large number)
    float y;           // surface height at the column's centre
    int links[4];      // neighbour cell toward -x, +z, +x, -z, or -1
    int region;
  };

  int ColumnOf(float x, float z, int& ix, int& iz) const;
  float SquareDistance(int cell, const Vector3& p, Vector3& closest, bool climbAware) const;
  int NearestInRegion(const Vector3& p, int region, Vector3& closest) const;
  template <class Keep>
  int NearestInColumns(int px, int pz, int x0, int x1, int z0, int z1, const Vector3& p, bool climbAware, Keep keep,
                       Vector3& closest) const;
  bool Visible(int from, const Vector3& a, int to, const Vector3& b) const;
  int Diagonal(int cell, int d1, int d2) const;

  std::vector<Cell> m_Cells;
  std::vector<int> m_ColumnStart;  // cells of column (x, z) are [start[i], start[i + 1]), i = z * width + x
  int m_Width = 0, m_Depth = 0;
  float m_Cs = 0.25f, m_Ch = 0.05f, m_Climb = 0.4f;
  Vector3 m_Min;
  // A* scratch, reused between searches
  std::vector<float> m_G;
  std::vector<int> m_Parent;
  std::vector<uint32_t> m_Seen;
  uint32_t m_Search = 0;
};

}  // namespace engine
