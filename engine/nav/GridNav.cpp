#include "engine/nav/GridNav.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "fmt/format.h"

namespace engine {

namespace {

// Directions of the links: -x, +z, +x, -z (each turn of one is a quarter turn).
constexpr int kDx[4] = {-1, 0, 1, 0};
constexpr int kDz[4] = {0, 1, 0, -1};
constexpr int kNoCeiling = 1 << 30;
constexpr double kMaxCellsPerSide = 4000.0;
constexpr float kSqrt2 = 1.41421356f;
// The search leans toward the goal (the distance left weighs a tenth more than the way
// come): on open ground it looks at a few hundred cells instead of thousands, for paths
// a few per cent longer at worst before they are pulled tight.
constexpr float kGreed = 1.1f;

// One run of solid voxels in a column while the triangles are voxelised.
struct Span {
  int smin, smax;
  float top;     // the highest surface point of the run at the column's centre, metres
  float bottom;  // the highest downward face in the run (the underside of something), metres
  bool walk;     // its top may be walked on
  int next;   // the next run up the column, or -1
};

class Heightfield {
 public:
  Heightfield(int columns, int mergeVoxels) : m_Head(static_cast<size_t>(columns), -1), m_Merge(mergeVoxels) {
    m_Spans.reserve(static_cast<size_t>(columns) * 2);  // a floor's top and bottom
  }

  // Adds a run to a column, merging it with the runs it overlaps or touches. A merged
  // run is walkable when something walkable reaches within a climb of its new top.
  void Add(int column, Span s) {
    int prev = -1;
    int cur = m_Head[static_cast<size_t>(column)];
    while (cur >= 0) {
      Span& c = m_Spans[static_cast<size_t>(cur)];
      if (c.smin > s.smax) break;
      if (c.smax < s.smin) {
        prev = cur;
        cur = c.next;
        continue;
      }
      const int top = std::max(s.smax, c.smax);
      const bool sTop = s.smax >= top - m_Merge, cTop = c.smax >= top - m_Merge;
      s.walk = (sTop && s.walk) || (cTop && c.walk);
      s.top = std::max(sTop ? s.top : -std::numeric_limits<float>::infinity(),
                       cTop ? c.top : -std::numeric_limits<float>::infinity());
      s.bottom = std::max(s.bottom, c.bottom);
      s.smin = std::min(s.smin, c.smin);
      s.smax = top;
      const int next = c.next;
      c.next = m_Free;
      m_Free = cur;
      if (prev < 0)
        m_Head[static_cast<size_t>(column)] = next;
      else
        m_Spans[static_cast<size_t>(prev)].next = next;
      cur = next;
    }
    s.next = cur;
    int at;
    if (m_Free >= 0) {
      at = m_Free;
      m_Free = m_Spans[static_cast<size_t>(at)].next;
      m_Spans[static_cast<size_t>(at)] = s;
    } else {
      at = static_cast<int>(m_Spans.size());
      m_Spans.push_back(s);
    }
    if (prev < 0)
      m_Head[static_cast<size_t>(column)] = at;
    else
      m_Spans[static_cast<size_t>(prev)].next = at;
  }
  int Head(int column) const { return m_Head[static_cast<size_t>(column)]; }
  const Span& At(int i) const { return m_Spans[static_cast<size_t>(i)]; }

 private:
  std::vector<int> m_Head;
  std::vector<Span> m_Spans;
  int m_Free = -1;
  int m_Merge;
};

// Keeps the part of a convex polygon on one side of the plane coordinate[axis] = c.
int Clip(const Vector3* in, int n, Vector3* out, int axis, float c, bool keepAbove) {
  auto side = [&](const Vector3& v) {
    const float d = (axis == 0 ? v.x : v.z) - c;
    return keepAbove ? d : -d;
  };
  int m = 0;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const float di = side(in[i]), dj = side(in[j]);
    if ((di >= 0) != (dj >= 0)) {
      const float t = dj / (dj - di);
      out[m++] = in[j] + (in[i] - in[j]) * t;
    }
    if (di >= 0) out[m++] = in[i];
  }
  return m;
}

// Calls fn(x, z) for the columns at Chebyshev distance r from (cx, cz) inside [x0, x1] x [z0, z1].
template <class Fn>
void ForRing(int cx, int cz, int r, int x0, int x1, int z0, int z1, Fn&& fn) {
  for (int z = std::max(cz - r, z0); z <= std::min(cz + r, z1); ++z) {
    if (r == 0 || z == cz - r || z == cz + r) {
      for (int x = std::max(cx - r, x0); x <= std::min(cx + r, x1); ++x) fn(x, z);
    } else {
      if (cx - r >= x0) fn(cx - r, z);
      if (cx + r <= x1) fn(cx + r, z);
    }
  }
}

// True for a piece of a triangle, flat on a column border line in one axis, whose solid
// lies in the column across that border (the outward normal `n` points into this column).
// Flat pieces of triangles that are not facing along the axis only touch the border: out.
bool OnForeignBorder(float lo, float hi, float c0, float cs, float n) {
  const float eps = 1e-4f * cs;
  if (hi - lo > eps) return false;
  if (lo <= c0 + eps) return !(n < 0);
  if (hi >= c0 + cs - eps) return !(n > 0);
  return false;
}

float Octile(int dx, int dz) {
  dx = std::abs(dx);
  dz = std::abs(dz);
  return static_cast<float>(std::max(dx, dz)) + (kSqrt2 - 1.0f) * static_cast<float>(std::min(dx, dz));
}

}  // namespace

bool GridNav::Build(const NavGeometry& g, const NavMeshBuildSettings& s, std::string* error) {
  m_Cells.clear();
  m_ColumnStart.clear();
  m_Width = m_Depth = 0;
  ++m_Search;
  const int nv = static_cast<int>(g.vertices.size() / 3);
  const int nt = g.TriangleCount();
  if (nv == 0 || nt == 0) return false;
  m_Cs = s.cellSize;
  m_Ch = s.cellHeight;
  m_Climb = s.agentClimb;
  Vector3 lo{g.vertices[0], g.vertices[1], g.vertices[2]}, hi = lo;
  for (int i = 1; i < nv; ++i) {
    const Vector3 v{g.vertices[3 * i], g.vertices[3 * i + 1], g.vertices[3 * i + 2]};
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  hi.y += s.agentHeight;  // headroom above the highest floor
  const double cellsX = (static_cast<double>(hi.x) - lo.x) / m_Cs + 0.5;
  const double cellsZ = (static_cast<double>(hi.z) - lo.z) / m_Cs + 0.5;
  const double height = static_cast<double>(hi.y) - lo.y;
  if (!std::isfinite(cellsX) || !std::isfinite(cellsZ) || !std::isfinite(height) || !(m_Cs > 0) || !(m_Ch > 0) ||
      cellsX * cellsZ > kMaxCellsPerSide * kMaxCellsPerSide || height / m_Ch > 65535.0) {
    if (error)
      *error = fmt::format("NavMesh: the level ({:.4g} x {:.4g} m, {:.4g} m high, cells of {} m) is too large for one tile; "
                           "raise cellSize or remove far-away geometry",
                           static_cast<double>(hi.x) - lo.x, static_cast<double>(hi.z) - lo.z, height, m_Cs);
    return false;
  }
  m_Min = lo;
  m_Width = std::max(1, static_cast<int>(cellsX));
  m_Depth = std::max(1, static_cast<int>(cellsZ));
  const int maxVoxel = static_cast<int>(std::ceil(height / m_Ch));
  const int climb = static_cast<int>(std::floor(s.agentClimb / m_Ch));
  const int headroom = static_cast<int>(std::ceil(s.agentHeight / m_Ch));
  const float minUp = std::cos(s.agentSlope * 3.14159265f / 180.0f);

  // ---- voxelise: each triangle is cut into rows of cells, each row into cells
  Heightfield hf(m_Width * m_Depth, climb);
  Vector3 row[8], rest[8], cell[8], tmp[8];
  for (int t = 0; t < nt; ++t) {
    Vector3 v[3];
    for (int k = 0; k < 3; ++k) {
      const int i = g.triangles[static_cast<size_t>(3 * t + k)];
      v[k] = {g.vertices[3 * i], g.vertices[3 * i + 1], g.vertices[3 * i + 2]};
    }
    const Vector3 n = Vector3::Cross(v[1] - v[0], v[2] - v[0]);
    const float len = n.Magnitude();
    const bool walk = g.walkable[static_cast<size_t>(t)] && len > 0 && n.y / len > minUp;
    const bool down = len > 0 && n.y / len < -0.01f;
    const float tmin = std::min({v[0].z, v[1].z, v[2].z}), tmax = std::max({v[0].z, v[1].z, v[2].z});
    // A piece on a column border may belong to the column before it: one more row and
    // column at the low end, settled by OnForeignBorder.
    int z0 = static_cast<int>(std::floor((tmin - lo.z) / m_Cs)) - 1, z1 = static_cast<int>(std::floor((tmax - lo.z) / m_Cs));
    z0 = std::max(z0, 0);
    z1 = std::min(z1, m_Depth - 1);
    for (int z = z0; z <= z1; ++z) {
      const float cz0 = lo.z + static_cast<float>(z) * m_Cs;
      int nr = Clip(v, 3, tmp, 2, cz0, true);
      nr = Clip(tmp, nr, row, 2, cz0 + m_Cs, false);
      if (nr < 3) continue;
      float rmin = row[0].x, rmax = row[0].x;
      for (int i = 1; i < nr; ++i) {
        rmin = std::min(rmin, row[i].x);
        rmax = std::max(rmax, row[i].x);
      }
      int x0 = std::max(static_cast<int>(std::floor((rmin - lo.x) / m_Cs)) - 1, 0);
      int x1 = std::min(static_cast<int>(std::floor((rmax - lo.x) / m_Cs)), m_Width - 1);
      // Where the triangle spans the whole row (both its border lines), a column that lies
      // within needs no clipping: the plane's heights at its corners bound it.
      float l0 = std::numeric_limits<float>::max(), r0 = -l0, l1 = l0, r1 = -l0;
      const float epsZ = 1e-5f * m_Cs;
      for (int i = 0; i < nr; ++i) {
        if (row[i].z <= cz0 + epsZ) {
          l0 = std::min(l0, row[i].x);
          r0 = std::max(r0, row[i].x);
        }
        if (row[i].z >= cz0 + m_Cs - epsZ) {
          l1 = std::min(l1, row[i].x);
          r1 = std::max(r1, row[i].x);
        }
      }
      const float fullLo = std::max(l0, l1), fullHi = std::min(r0, r1);
      const bool planar = len > 0 && std::fabs(n.y) > 1e-4f * len;
      const float reach = planar ? (std::fabs(n.x) + std::fabs(n.z)) * 0.5f * m_Cs / std::fabs(n.y) : 0.0f;
      for (int x = x0; x <= x1; ++x) {
        const float cx0 = lo.x + static_cast<float>(x) * m_Cs;
        if (planar && cx0 >= fullLo && cx0 + m_Cs <= fullHi) {
          const float cx = cx0 + 0.5f * m_Cs, cz = cz0 + 0.5f * m_Cs;
          const float yc = v[0].y - (n.x * (cx - v[0].x) + n.z * (cz - v[0].z)) / n.y;
          const float ymin = yc - reach, ymax = yc + reach;
          if (ymax < lo.y || ymin > hi.y) continue;
          Span sp{std::max(0, static_cast<int>(std::floor((ymin - lo.y) / m_Ch))),
                  std::min(maxVoxel, static_cast<int>(std::ceil((ymax - lo.y) / m_Ch))), walk ? yc : ymax,
                  down ? ymin : -std::numeric_limits<float>::infinity(), walk, -1};
          sp.smin = std::min(sp.smin, sp.smax);
          hf.Add(z * m_Width + x, sp);
          continue;
        }
        int nc = Clip(row, nr, rest, 0, cx0, true);
        nc = Clip(rest, nc, cell, 0, cx0 + m_Cs, false);
        if (nc < 3) continue;
        float ymin = cell[0].y, ymax = cell[0].y;
        float xmin = cell[0].x, xmax = cell[0].x, zmin = cell[0].z, zmax = cell[0].z;
        for (int i = 1; i < nc; ++i) {
          ymin = std::min(ymin, cell[i].y);
          ymax = std::max(ymax, cell[i].y);
          xmin = std::min(xmin, cell[i].x);
          xmax = std::max(xmax, cell[i].x);
          zmin = std::min(zmin, cell[i].z);
          zmax = std::max(zmax, cell[i].z);
        }
        // A piece lying on the column's border line belongs to the column its solid is in
        // (behind its outward face): a wall's side face on a cell border must not widen it.
        if (OnForeignBorder(xmin, xmax, cx0, m_Cs, n.x) || OnForeignBorder(zmin, zmax, cz0, m_Cs, n.z)) continue;
        if (ymax < lo.y || ymin > hi.y) continue;
        float top = ymax;
        if (walk) {  // the plane's height at the column's centre
          const float cx = cx0 + 0.5f * m_Cs, cz = cz0 + 0.5f * m_Cs;
          top = std::clamp(v[0].y - (n.x * (cx - v[0].x) + n.z * (cz - v[0].z)) / n.y, ymin, ymax);
        }
        Span sp{std::max(0, static_cast<int>(std::floor((ymin - lo.y) / m_Ch))),
                std::min(maxVoxel, static_cast<int>(std::ceil((ymax - lo.y) / m_Ch))), top,
                down ? ymin : -std::numeric_limits<float>::infinity(), walk, -1};
        sp.smin = std::min(sp.smin, sp.smax);
        hf.Add(z * m_Width + x, sp);
      }
    }
  }

  // ---- cells: walkable tops with headroom
  std::vector<Cell> cells;
  cells.reserve(static_cast<size_t>(m_Width) * m_Depth);
  std::vector<int> start(static_cast<size_t>(m_Width) * m_Depth + 1, 0);
  for (int col = 0; col < m_Width * m_Depth; ++col) {
    start[static_cast<size_t>(col)] = static_cast<int>(cells.size());
    for (int i = hf.Head(col); i >= 0; i = hf.At(i).next) {
      const Span& sp = hf.At(i);
      // Not walkable, or covered: the underside of a solid resting on it (inside a box only
      // its top and bottom faces are met, so its floor would look open).
      if (!sp.walk || sp.bottom >= sp.top - 0.5f * m_Ch) continue;
      const int ceil = sp.next >= 0 ? hf.At(sp.next).smin : kNoCeiling;
      if (ceil - sp.smax < headroom) continue;
      const float topY = lo.y + static_cast<float>(sp.smax) * m_Ch;
      const float y = std::isfinite(sp.top) ? std::clamp(sp.top, topY - m_Climb, topY) : topY;
      cells.push_back({col % m_Width, col / m_Width, sp.smax, ceil, y, {-1, -1, -1, -1}, -1});
    }
  }
  start.back() = static_cast<int>(cells.size());
  // Links: the neighbour top within a climb with the headroom shared, the closest in height.
  auto link = [&](std::vector<Cell>& cs, const std::vector<int>& st) {
    for (auto& c : cs)
      for (int d = 0; d < 4; ++d) {
        c.links[d] = -1;
        const int x = c.x + kDx[d], z = c.z + kDz[d];
        if (x < 0 || z < 0 || x >= m_Width || z >= m_Depth) continue;
        const int col = z * m_Width + x;
        int best = -1, bestDy = climb + 1;
        for (int j = st[static_cast<size_t>(col)]; j < st[static_cast<size_t>(col) + 1]; ++j) {
          const Cell& o = cs[static_cast<size_t>(j)];
          const int dy = std::abs(o.floor - c.floor);
          if (dy < bestDy && std::min(o.ceil, c.ceil) - std::max(o.floor, c.floor) >= headroom) {
            best = j;
            bestDy = dy;
          }
        }
        c.links[d] = best;
      }
  };
  link(cells, start);

  // ---- erosion: distance (in cells) from each centre to the nearest edge, wall or drop,
  // two chamfer sweeps over the links; cells closer than the agent's radius go.
  std::vector<float> dist(cells.size(), std::numeric_limits<float>::max());
  for (size_t i = 0; i < cells.size(); ++i)
    for (int d = 0; d < 4; ++d)
      if (cells[i].links[d] < 0) dist[i] = 0.5f;
  auto relax = [&](size_t i, int d1, int d2) {
    const int a = cells[i].links[d1];
    if (a < 0) return;
    dist[i] = std::min(dist[i], dist[static_cast<size_t>(a)] + 1.0f);
    const int b = cells[static_cast<size_t>(a)].links[d2];
    if (b >= 0) dist[i] = std::min(dist[i], dist[static_cast<size_t>(b)] + kSqrt2);
  };
  for (size_t i = 0; i < cells.size(); ++i) {
    relax(i, 0, 3);
    relax(i, 3, 2);
  }
  for (size_t i = cells.size(); i-- > 0;) {
    relax(i, 2, 1);
    relax(i, 1, 0);
  }
  const float keepFrom = s.agentRadius / m_Cs + 0.5f - 1e-3f;
  std::vector<int> renumber(cells.size(), -1);
  m_Cells.reserve(cells.size());
  m_ColumnStart.assign(start.size(), 0);
  for (int col = 0; col < m_Width * m_Depth; ++col) {
    m_ColumnStart[static_cast<size_t>(col)] = static_cast<int>(m_Cells.size());
    for (int j = start[static_cast<size_t>(col)]; j < start[static_cast<size_t>(col) + 1]; ++j)
      if (dist[static_cast<size_t>(j)] >= keepFrom) {
        renumber[static_cast<size_t>(j)] = static_cast<int>(m_Cells.size());
        m_Cells.push_back(cells[static_cast<size_t>(j)]);
      }
  }
  m_ColumnStart.back() = static_cast<int>(m_Cells.size());
  if (m_Cells.empty()) {
    m_ColumnStart.clear();
    return false;
  }
  for (Cell& c : m_Cells)
    for (int& l : c.links)
      if (l >= 0) l = renumber[static_cast<size_t>(l)];

  // ---- regions: cells joined through their links (union-find), then numbered in order
  std::vector<int> parent(m_Cells.size());
  for (size_t i = 0; i < parent.size(); ++i) parent[i] = static_cast<int>(i);
  auto root = [&](int i) {
    while (parent[static_cast<size_t>(i)] != i) {
      parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
      i = parent[static_cast<size_t>(i)];
    }
    return i;
  };
  for (size_t i = 0; i < m_Cells.size(); ++i)
    for (int d : {1, 2}) {
      const int l = m_Cells[i].links[d];
      if (l < 0) continue;
      const int a = root(static_cast<int>(i)), b = root(l);
      if (a != b) parent[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
    }
  int regions = 0;
  for (size_t i = 0; i < m_Cells.size(); ++i) {
    const int r = root(static_cast<int>(i));
    m_Cells[i].region = r == static_cast<int>(i) ? regions++ : m_Cells[static_cast<size_t>(r)].region;
  }
  m_G.assign(m_Cells.size(), 0.0f);
  m_Parent.assign(m_Cells.size(), -1);
  m_Seen.assign(m_Cells.size(), 0);
  m_Search = 0;
  return true;
}

Vector3 GridNav::Centre(int cell) const {
  const Cell& c = m_Cells[static_cast<size_t>(cell)];
  return {m_Min.x + (static_cast<float>(c.x) + 0.5f) * m_Cs, c.y, m_Min.z + (static_cast<float>(c.z) + 0.5f) * m_Cs};
}

float GridNav::HeightAt(int cell, float x, float z) const {
  const Cell& c = m_Cells[static_cast<size_t>(cell)];
  const float cx = m_Min.x + (static_cast<float>(c.x) + 0.5f) * m_Cs, cz = m_Min.z + (static_cast<float>(c.z) + 0.5f) * m_Cs;
  // Slope along an axis from the neighbours on either side (one side when the other is missing).
  auto slope = [&](int minus, int plus) {
    const int a = c.links[minus], b = c.links[plus];
    if (a >= 0 && b >= 0) return (m_Cells[static_cast<size_t>(b)].y - m_Cells[static_cast<size_t>(a)].y) / (2 * m_Cs);
    if (b >= 0) return (m_Cells[static_cast<size_t>(b)].y - c.y) / m_Cs;
    if (a >= 0) return (c.y - m_Cells[static_cast<size_t>(a)].y) / m_Cs;
    return 0.0f;
  };
  return c.y + slope(0, 2) * (x - cx) + slope(3, 1) * (z - cz);
}

int GridNav::ColumnOf(float x, float z, int& ix, int& iz) const {
  ix = static_cast<int>(std::clamp(std::floor((static_cast<double>(x) - m_Min.x) / m_Cs), 0.0, double(m_Width - 1)));
  iz = static_cast<int>(std::clamp(std::floor((static_cast<double>(z) - m_Min.z) / m_Cs), 0.0, double(m_Depth - 1)));
  return iz * m_Width + ix;
}

// Squared distance from p to the cell's square, and the closest point on it. Climb-aware:
// a point right above or below the square within a climb of it counts as on it.
float GridNav::SquareDistance(int cell, const Vector3& p, Vector3& closest, bool climbAware) const {
  const Cell& c = m_Cells[static_cast<size_t>(cell)];
  const float x0 = m_Min.x + static_cast<float>(c.x) * m_Cs, z0 = m_Min.z + static_cast<float>(c.z) * m_Cs;
  closest.x = std::clamp(p.x, x0, x0 + m_Cs);
  closest.z = std::clamp(p.z, z0, z0 + m_Cs);
  closest.y = HeightAt(cell, closest.x, closest.z);
  if (climbAware && closest.x == p.x && closest.z == p.z) {
    const float d = std::fabs(p.y - closest.y) - m_Climb;
    return d > 0 ? d * d : 0.0f;
  }
  return (p - closest).SqrMagnitude();
}

// Rings of columns round (px, pz) within [x0, x1] x [z0, z1], until a ring cannot hold
// anything closer: the cell nearest p among those `keep` accepts, or -1.
template <class Keep>
int GridNav::NearestInColumns(int px, int pz, int x0, int x1, int z0, int z1, const Vector3& p, bool climbAware, Keep keep,
                              Vector3& closest) const {
  float best = std::numeric_limits<float>::max();
  int found = -1;
  const int maxRing = std::max({px - x0, x1 - px, pz - z0, z1 - pz});
  for (int r = 0; r <= maxRing; ++r) {
    if (r >= 2) {
      const float gap = static_cast<float>(r - 1) * m_Cs;
      if (gap * gap > best) break;
    }
    ForRing(px, pz, r, x0, x1, z0, z1, [&](int x, int z) {
      const int col = z * m_Width + x;
      for (int j = m_ColumnStart[static_cast<size_t>(col)]; j < m_ColumnStart[static_cast<size_t>(col) + 1]; ++j) {
        if (!keep(j)) continue;
        Vector3 q;
        const float d = SquareDistance(j, p, q, climbAware);
        if (d < best) {
          best = d;
          closest = q;
          found = j;
        }
      }
    });
  }
  return found;
}

bool GridNav::FindNearest(const Vector3& p, const Vector3& he, Vector3& out, int& cell) const {
  cell = -1;
  if (m_Cells.empty() || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !(he.x >= 0) ||
      !(he.y >= 0) || !(he.z >= 0))
    return false;
  // The box's columns, clamped to the grid; nothing when it misses the grid.
  const double fx0 = std::floor((static_cast<double>(p.x) - he.x - m_Min.x) / m_Cs);
  const double fx1 = std::floor((static_cast<double>(p.x) + he.x - m_Min.x) / m_Cs);
  const double fz0 = std::floor((static_cast<double>(p.z) - he.z - m_Min.z) / m_Cs);
  const double fz1 = std::floor((static_cast<double>(p.z) + he.z - m_Min.z) / m_Cs);
  if (fx1 < 0 || fz1 < 0 || fx0 >= m_Width || fz0 >= m_Depth) return false;
  const int x0 = static_cast<int>(std::max(fx0, 0.0)), x1 = static_cast<int>(std::min<double>(fx1, m_Width - 1));
  const int z0 = static_cast<int>(std::max(fz0, 0.0)), z1 = static_cast<int>(std::min<double>(fz1, m_Depth - 1));
  // The point's own column, clamped into the box's before it becomes an int.
  const int px = static_cast<int>(std::clamp(std::floor((static_cast<double>(p.x) - m_Min.x) / m_Cs), double(x0), double(x1)));
  const int pz = static_cast<int>(std::clamp(std::floor((static_cast<double>(p.z) - m_Min.z) / m_Cs), double(z0), double(z1)));
  cell = NearestInColumns(px, pz, x0, x1, z0, z1, p, true, [&](int j) {
    const float y = m_Cells[static_cast<size_t>(j)].y;
    return y >= p.y - he.y - m_Ch && y <= p.y + he.y + m_Ch;
  }, out);
  return cell >= 0;
}

int GridNav::NearestInRegion(const Vector3& p, int region, Vector3& closest) const {
  int ix, iz;
  ColumnOf(p.x, p.z, ix, iz);
  return NearestInColumns(ix, iz, 0, m_Width - 1, 0, m_Depth - 1, p, false,
                          [&](int j) { return m_Cells[static_cast<size_t>(j)].region == region; }, closest);
}

int GridNav::Diagonal(int cell, int d1, int d2) const {
  const Cell& c = m_Cells[static_cast<size_t>(cell)];
  const int a = c.links[d1], b = c.links[d2];
  if (a < 0 || b < 0) return -1;
  const int viaA = m_Cells[static_cast<size_t>(a)].links[d2], viaB = m_Cells[static_cast<size_t>(b)].links[d1];
  return viaA >= 0 && viaA == viaB ? viaA : -1;
}

// Walks the segment a -> b (a on cell `from`) over linked cells; true when it arrives on `to`.
// Through a grid corner both ways round must be open.
bool GridNav::Visible(int from, const Vector3& a, int to, const Vector3& b) const {
  const Cell& f = m_Cells[static_cast<size_t>(from)];
  const Cell& t = m_Cells[static_cast<size_t>(to)];
  int x = f.x, z = f.z;
  const int stepX = t.x > x ? 1 : -1, stepZ = t.z > z ? 1 : -1;
  const float dx = b.x - a.x, dz = b.z - a.z;
  // Parameter along the segment at the next column boundary in x and in z.
  auto next = [&](int col, float origin, float d, int step, float pos) {
    if (std::fabs(d) < 1e-9f) return std::numeric_limits<float>::infinity();
    const float edge = origin + static_cast<float>(step > 0 ? col + 1 : col) * m_Cs;
    return (edge - pos) / d;
  };
  float tx = next(x, m_Min.x, dx, stepX, a.x), tz = next(z, m_Min.z, dz, stepZ, a.z);
  const float ddx = std::fabs(dx) < 1e-9f ? 0 : m_Cs / std::fabs(dx), ddz = std::fabs(dz) < 1e-9f ? 0 : m_Cs / std::fabs(dz);
  int cell = from;
  constexpr float kTie = 1e-5f;
  while (x != t.x || z != t.z) {
    const bool moveX = x != t.x, moveZ = z != t.z;
    const int dirX = stepX > 0 ? 2 : 0, dirZ = stepZ > 0 ? 1 : 3;
    if (moveX && moveZ && std::fabs(tx - tz) < kTie) {
      cell = Diagonal(cell, dirX, dirZ);
      x += stepX;
      z += stepZ;
      tx += ddx;
      tz += ddz;
    } else if (moveX && (!moveZ || tx < tz)) {
      cell = m_Cells[static_cast<size_t>(cell)].links[dirX];
      x += stepX;
      tx += ddx;
    } else {
      cell = m_Cells[static_cast<size_t>(cell)].links[dirZ];
      z += stepZ;
      tz += ddz;
    }
    if (cell < 0) return false;
  }
  return cell == to;
}

bool GridNav::FindPath(const Vector3& start, const Vector3& end, const Vector3& ext, std::vector<Vector3>& corners) {
  corners.clear();
  Vector3 sp, ep;
  int sc, ec;
  if (!FindNearest(start, ext, sp, sc) || !FindNearest(end, ext, ep, ec)) return false;
  if (m_Cells[static_cast<size_t>(sc)].region != m_Cells[static_cast<size_t>(ec)].region) {
    // Out of reach: the path ends at the reachable point nearest the end.
    const Vector3 goal = ep;
    ec = NearestInRegion(goal, m_Cells[static_cast<size_t>(sc)].region, ep);
    if (ec < 0) return false;
  }
  // ---- A* over the cells, eight ways round (diagonals only where both sides are open)
  std::vector<int> path;
  if (sc != ec) {
    if (++m_Search == 0) {
      std::fill(m_Seen.begin(), m_Seen.end(), 0);
      m_Search = 1;
    }
    const Cell& goal = m_Cells[static_cast<size_t>(ec)];
    auto h = [&](int c) {
      const Cell& k = m_Cells[static_cast<size_t>(c)];
      return Octile(k.x - goal.x, k.z - goal.z) * m_Cs + std::fabs(k.y - goal.y);
    };
    struct Entry {
      float f, g;
      int cell;
      bool operator>(const Entry& o) const { return f > o.f; }
    };
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    m_G[static_cast<size_t>(sc)] = 0;
    m_Parent[static_cast<size_t>(sc)] = -1;
    m_Seen[static_cast<size_t>(sc)] = m_Search;
    open.push({h(sc) * kGreed, 0.0f, sc});
    bool reached = false;
    while (!open.empty()) {
      const Entry e = open.top();
      open.pop();
      const int c = e.cell;
      if (c == ec) {
        reached = true;
        break;
      }
      const float gc = m_G[static_cast<size_t>(c)];
      if (e.g > gc) continue;  // an outdated entry
      const Cell& k = m_Cells[static_cast<size_t>(c)];
      for (int d = 0; d < 8; ++d) {
        const int o = d < 4 ? k.links[d] : Diagonal(c, d - 4, (d - 3) % 4);
        if (o < 0) continue;
        const float dy = m_Cells[static_cast<size_t>(o)].y - k.y;
        const float step = (d < 4 ? m_Cs : m_Cs * kSqrt2);
        const float g = gc + std::sqrt(step * step + dy * dy);
        if (m_Seen[static_cast<size_t>(o)] == m_Search && m_G[static_cast<size_t>(o)] <= g) continue;
        m_Seen[static_cast<size_t>(o)] = m_Search;
        m_G[static_cast<size_t>(o)] = g;
        m_Parent[static_cast<size_t>(o)] = c;
        open.push({g + h(o) * kGreed, g, o});
      }
    }
    if (!reached) return false;  // cannot happen within one region
    for (int c = ec; c >= 0; c = m_Parent[static_cast<size_t>(c)]) path.push_back(c);
    std::reverse(path.begin(), path.end());
  } else {
    path = {sc};
  }
  // ---- pull the path tight: from each corner, on to the furthest cell centre in sight
  corners.push_back(sp);
  Vector3 at = sp;
  int atCell = sc;
  size_t i = 0;
  const size_t last = path.size() - 1;
  while (i < last && !Visible(atCell, at, ec, ep)) {
    size_t j = i + 1;
    while (j < last && Visible(atCell, at, path[j + 1], Centre(path[j + 1]))) ++j;
    at = Centre(path[j]);
    atCell = path[j];
    corners.push_back(at);
    i = j;
  }
  corners.push_back(ep);
  return true;
}

bool GridNav::MoveAlongSurface(int& cell, const Vector3& start, const Vector3& target, Vector3& out) {
  if (cell < 0 || cell >= CellCount()) return false;
  // The cells met by a flood from `cell` that touch the circle through start and target.
  const float cx = (start.x + target.x) * 0.5f, cz = (start.z + target.z) * 0.5f;
  const float radius = std::hypot(target.x - start.x, target.z - start.z) * 0.5f + 1e-3f;
  if (++m_Search == 0) {
    std::fill(m_Seen.begin(), m_Seen.end(), 0);
    m_Search = 1;
  }
  std::vector<int> queue{cell};
  m_Seen[static_cast<size_t>(cell)] = m_Search;
  const Vector3 flatTarget{target.x, 0, target.z};
  float best = std::numeric_limits<float>::max();
  int bestCell = cell;
  Vector3 bestPos = start;
  for (size_t q = 0; q < queue.size(); ++q) {
    const int c = queue[q];
    Vector3 p;
    SquareDistance(c, target, p, false);
    const float d = (Vector3{p.x, 0, p.z} - flatTarget).SqrMagnitude();
    if (d < best) {
      best = d;
      bestCell = c;
      bestPos = p;
      if (d == 0) break;
    }
    for (int l : m_Cells[static_cast<size_t>(c)].links) {
      if (l < 0 || m_Seen[static_cast<size_t>(l)] == m_Search) continue;
      const Cell& k = m_Cells[static_cast<size_t>(l)];
      const float x0 = m_Min.x + static_cast<float>(k.x) * m_Cs, z0 = m_Min.z + static_cast<float>(k.z) * m_Cs;
      const float ex = cx - std::clamp(cx, x0, x0 + m_Cs), ez = cz - std::clamp(cz, z0, z0 + m_Cs);
      if (ex * ex + ez * ez > radius * radius) continue;
      m_Seen[static_cast<size_t>(l)] = m_Search;
      queue.push_back(l);
    }
  }
  cell = bestCell;
  out = bestPos;
  return true;
}

}  // namespace engine
