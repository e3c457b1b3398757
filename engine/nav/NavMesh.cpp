// NavMesh on Recast/Detour: one tile over the whole level, baked the way Recast's solo-mesh
// pipeline does (rasterise, filter, erode by the agent radius, regions, contours,
// polygons, detail mesh), then handed to Detour for queries. Regions are partitioned
// monotonically rather than by watershed: it halves the bake of a course (about 50 ms
// for the 40 x 220 course with 90 crates, against 75) for polygons that are a little
// longer and thinner, which paths do not mind since they are straightened anyway.
#ifndef QM_NO_RECAST  // a build without Recast/Detour uses NavMeshWithoutRecast.cpp
#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/nav/NavBakeFile.h"
#include "engine/nav/NavGeometry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "nlohmann/json.hpp"

namespace engine {

namespace {

constexpr unsigned short kWalkFlag = 1;  // poly flags = 1 << area; area 0 is the walkable one
constexpr int kMaxPathPolys = 512;
constexpr size_t kCacheSize = 4;

// Baked tiles by what they were baked from (geometry and settings), for the whole process:
// a level loaded again (the next race, a restart, another Engine in the same run) gets the
// same tile without baking it again. Entries are immutable, so a hit is exactly what a fresh
// bake of the same input would give; different input is a different key. Engine resets
// leave it alone for that reason.
struct BakeEntry {
  uint64_t hash;
  size_t vertices, triangles;
  std::shared_ptr<const std::vector<unsigned char>> data;
  int polys;
};
std::mutex g_BakeMutex;
std::vector<BakeEntry>& BakeCache() {  // most recent last
  static std::vector<BakeEntry> cache;
  return cache;
}

// Raise with any change to how Impl::Build bakes (its constants or its steps): a tile kept
// on disk is taken only for the same number, settings and geometry.
constexpr uint32_t kBakeFormat = 1;

std::filesystem::path& BakeFolder() {  // guarded by g_BakeMutex
  static std::filesystem::path dir;
  return dir;
}

unsigned short IncludeFlags(int areaMask) { return static_cast<unsigned short>(areaMask & 0xffff); }

// Recast and Detour objects freed with their own functions.
struct RecastScratch {
  rcHeightfield* hf = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~RecastScratch() {
    rcFreeHeightField(hf);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

}  // namespace

struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtPolyRef path[kMaxPathPolys];
  float straight[kMaxPathPolys * 3];
  dtPolyRef visited[16];
  // The query filter of the last area mask asked for: agents ask every frame, and a fresh
  // filter fills its table of area costs each time. Only the include flags differ by mask.
  dtQueryFilter filter;
  int filterMask = -1;

  const dtQueryFilter& FilterFor(int areaMask) {
    if (areaMask != filterMask) {
      filter.setIncludeFlags(IncludeFlags(areaMask));
      filterMask = areaMask;
    }
    return filter;
  }

  // The polygons nearest the last few path starts and ends: a walker or the autoplay asks
  // for paths to the same goal frame after frame, and the pea autoplay weighs several peas
  // from one start; the answer for the same point, box and filter on the same mesh is
  // always the same. Exact bit matches only. Starts and ends are kept apart so that a new
  // start each frame never pushes the goals out.
  struct Nearest {
    float at[3], ext[3];
    unsigned short flags;
    dtPolyRef ref;
    float pt[3];
  };
  template <int N>
  struct NearestKept {
    Nearest entries[N];
    int count = 0, next = 0;
    void Clear() { count = next = 0; }
  };
  NearestKept<2> startsKept;
  NearestKept<16> endsKept;

  template <int N>
  bool FindNearestKept(NearestKept<N>& kept, const float* at, const float* ext, const dtQueryFilter& f, dtPolyRef* ref,
                       float* pt) {
    const unsigned short flags = f.getIncludeFlags();
    for (int i = 0; i < kept.count; ++i) {
      const Nearest& n = kept.entries[i];
      if (n.flags == flags && std::memcmp(n.at, at, sizeof n.at) == 0 && std::memcmp(n.ext, ext, sizeof n.ext) == 0) {
        *ref = n.ref;
        std::memcpy(pt, n.pt, sizeof n.pt);
        return true;
      }
    }
    if (dtStatusFailed(query->findNearestPoly(at, ext, &f, ref, pt)) || !*ref) return false;
    Nearest& n = kept.entries[kept.next];
    std::memcpy(n.at, at, sizeof n.at);
    std::memcpy(n.ext, ext, sizeof n.ext);
    n.flags = flags;
    n.ref = *ref;
    std::memcpy(n.pt, pt, sizeof n.pt);
    kept.next = (kept.next + 1) % N;
    if (kept.count < N) ++kept.count;
    return true;
  }

  // Whether `target` lies inside polygon `ref` by more than a millimetre from every edge
  // line (seen from above), with both points finite. An agent's step mostly stays in the
  // polygon it stands on; then the slide is the step itself, as Detour's would be, without
  // its search.
  bool WellInside(dtPolyRef ref, const Vector3& start, const Vector3& target) const {
    if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(start.z) || !std::isfinite(target.x) ||
        !std::isfinite(target.y) || !std::isfinite(target.z))
      return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    mesh->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    if (!tile || !poly || poly->getType() != DT_POLYTYPE_GROUND) return false;
    constexpr float kMargin = 1e-3f;
    const int n = poly->vertCount;
    int left = 0, right = 0;
    for (int i = 0, j = n - 1; i < n; j = i++) {
      const float* a = &tile->verts[poly->verts[j] * 3];
      const float* b = &tile->verts[poly->verts[i] * 3];
      const float ex = b[0] - a[0], ez = b[2] - a[2];
      // Twice the area of (a, b, target): the edge's length times the target's distance from its line.
      const float area = ex * (target.z - a[2]) - ez * (target.x - a[0]);
      const float reach = kMargin * kMargin * (ex * ex + ez * ez);
      if (area > 0.0f && area * area > reach) ++left;
      else if (area < 0.0f && area * area > reach) ++right;
      else return false;  // on or near an edge's line, or not a number
    }
    return n >= 3 && (left == n || right == n);
  }

  // The surface height at `p` from polygon `ref`'s detail triangles, when `p` lies inside
  // one of them (seen from above) with each of its three weights above 1e-5; false
  // otherwise (on or next to a triangle's edge, off the polygon), and Detour's reading is
  // used then. An
  // agent crosses one polygon over many frames, mostly above the same triangle: each
  // polygon keeps the triangle that held its last ask, tried first.
  struct KeptTriangle {
    dtPolyRef ref = 0;
    int tri = -1;
  };
  static constexpr size_t kKeptTriangles = 64;
  KeptTriangle keptTriangles[kKeptTriangles];

  bool DetailHeight(dtPolyRef ref, const float* p, float& h) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    mesh->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    if (!tile || !poly || poly->getType() != DT_POLYTYPE_GROUND || !tile->detailMeshes) return false;
    const dtPolyDetail& pd = tile->detailMeshes[poly - tile->polys];
    auto vertex = [&](unsigned char k) -> const float* {
      return k < poly->vertCount ? &tile->verts[poly->verts[k] * 3]
                                 : &tile->detailVerts[(pd.vertBase + (k - poly->vertCount)) * 3];
    };
    auto above = [&](int j) {
      const unsigned char* t = &tile->detailTris[(pd.triBase + static_cast<unsigned>(j)) * 4];
      const float* a = vertex(t[0]);
      const float* b = vertex(t[1]);
      const float* c = vertex(t[2]);
      // Twice the signed areas, seen from above, of (a, b, c) and of p with the edges
      // facing b and c: p's weights of b and c times the whole.
      const float abx = b[0] - a[0], abz = b[2] - a[2], acx = c[0] - a[0], acz = c[2] - a[2];
      const float whole = abx * acz - abz * acx;
      const float px = p[0] - a[0], pz = p[2] - a[2];
      const float areaB = px * acz - pz * acx;
      const float areaC = abx * pz - abz * px;
      // Each weight above 1e-5 (a tenth of a millimetre on a 10 m triangle): a point on or
      // next to an edge two triangles share is left to Detour.
      const float m = 1e-5f * whole;
      if (whole > 0.0f ? !(areaB > m && areaC > m && whole - areaB - areaC > m)
                       : !(areaB < m && areaC < m && whole - areaB - areaC < m && whole < 0.0f))
        return false;
      h = a[1] + (areaB * (b[1] - a[1]) + areaC * (c[1] - a[1])) / whole;
      return true;
    };
    KeptTriangle& kept = keptTriangles[ref % kKeptTriangles];
    if (kept.ref == ref && kept.tri >= 0 && kept.tri < pd.triCount && above(kept.tri)) return true;
    for (int j = 0; j < pd.triCount; ++j)
      if (above(j)) {
        kept = {ref, j};
        return true;
      }
    return false;
  }

  ~Impl() { Release(); }
  void Release() {
    for (KeptTriangle& k : keptTriangles) k = KeptTriangle{};
    startsKept.Clear();
    endsKept.Clear();
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    query = nullptr;
    mesh = nullptr;
  }
  bool Load(const std::vector<unsigned char>& data);
  static bool Build(const NavGeometry& g, const NavMeshBuildSettings& s, std::vector<unsigned char>& out, int& polys);
};

bool NavMesh::Impl::Load(const std::vector<unsigned char>& data) {
  Release();
  auto* copy = static_cast<unsigned char*>(dtAlloc(data.size(), DT_ALLOC_PERM));
  std::memcpy(copy, data.data(), data.size());
  mesh = dtAllocNavMesh();
  if (!mesh || dtStatusFailed(mesh->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
    if (!mesh) dtFree(copy);
    Log::Error("NavMesh: Detour refused the baked data");
    Release();
    return false;
  }
  query = dtAllocNavMeshQuery();
  if (!query || dtStatusFailed(query->init(mesh, 2048))) {
    Log::Error("NavMesh: could not create the navmesh query");
    Release();
    return false;
  }
  return true;
}

bool NavMesh::Impl::Build(const NavGeometry& g, const NavMeshBuildSettings& s, std::vector<unsigned char>& out,
                          int& polys) {
  const int nv = static_cast<int>(g.vertices.size() / 3);
  const int nt = g.TriangleCount();
  if (nv == 0 || nt == 0) return false;
  rcContext ctx(false);
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch * 1.0f;
  rcCalcBounds(g.vertices.data(), nv, cfg.bmin, cfg.bmax);
  cfg.bmax[1] += s.agentHeight;  // headroom above the highest floor
  // The grid size in doubles first: Recast's own sum turns a float into an int, which
  // overflows for geometry far out (a box at x = 1e20) before any size check could run.
  constexpr double kMaxCellsPerSide = 4000.0;
  const double cellsX = (static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs + 0.5;
  const double cellsZ = (static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs + 0.5;
  const double height = static_cast<double>(cfg.bmax[1]) - cfg.bmin[1];
  if (!std::isfinite(cellsX) || !std::isfinite(cellsZ) || !std::isfinite(height) || !(cfg.cs > 0) || !(cfg.ch > 0) ||
      cellsX * cellsZ > kMaxCellsPerSide * kMaxCellsPerSide || height / cfg.ch > 65535.0) {
    Log::Error(fmt::format("NavMesh: the level ({:.4g} x {:.4g} m, {:.4g} m high, cells of {} m) is too large for one tile; "
                           "raise cellSize or remove far-away geometry",
                           static_cast<double>(cfg.bmax[0]) - cfg.bmin[0], static_cast<double>(cfg.bmax[2]) - cfg.bmin[2], height, cfg.cs));
    return false;
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  RecastScratch r;
  std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
  // Walkable triangles flat enough become walkable; obstacles stay null and only carve.
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.vertices.data(), nv, g.triangles.data(), nt, areas.data());
  for (int i = 0; i < nt; ++i)
    if (!g.walkable[static_cast<size_t>(i)]) areas[static_cast<size_t>(i)] = RC_NULL_AREA;

  r.hf = rcAllocHeightfield();
  if (!r.hf || !rcCreateHeightfield(&ctx, *r.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return false;
  if (!rcRasterizeTriangles(&ctx, g.vertices.data(), nv, g.triangles.data(), areas.data(), nt, *r.hf,
                            cfg.walkableClimb))
    return false;
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.hf);

  r.chf = rcAllocCompactHeightfield();
  if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf, *r.chf)) return false;
  rcFreeHeightField(r.hf);
  r.hf = nullptr;
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf)) return false;
  if (!rcBuildRegionsMonotone(&ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;

  r.cset = rcAllocContourSet();
  if (!r.cset || !rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset)) return false;
  r.pmesh = rcAllocPolyMesh();
  if (!r.pmesh || !rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh)) return false;
  r.dmesh = rcAllocPolyMeshDetail();
  if (!r.dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.dmesh))
    return false;
  if (r.pmesh->npolys == 0) return false;
  if (r.pmesh->nverts >= 0xffff) {
    Log::Error("NavMesh: too many vertices for one tile; raise cellSize");
    return false;
  }
  for (int i = 0; i < r.pmesh->npolys; ++i) {
    if (r.pmesh->areas[i] == RC_WALKABLE_AREA) r.pmesh->areas[i] = 0;
    r.pmesh->flags[i] = static_cast<unsigned short>(kWalkFlag << r.pmesh->areas[i]);
  }

  dtNavMeshCreateParams params{};
  params.verts = r.pmesh->verts;
  params.vertCount = r.pmesh->nverts;
  params.polys = r.pmesh->polys;
  params.polyAreas = r.pmesh->areas;
  params.polyFlags = r.pmesh->flags;
  params.polyCount = r.pmesh->npolys;
  params.nvp = r.pmesh->nvp;
  params.detailMeshes = r.dmesh->meshes;
  params.detailVerts = r.dmesh->verts;
  params.detailVertsCount = r.dmesh->nverts;
  params.detailTris = r.dmesh->tris;
  params.detailTriCount = r.dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  rcVcopy(params.bmin, r.pmesh->bmin);
  rcVcopy(params.bmax, r.pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return false;
  out.assign(data, data + size);
  dtFree(data);
  polys = r.pmesh->npolys;
  return true;
}

// ============================================================ NavMesh
NavMesh::NavMesh() : m_Impl(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

bool NavMesh::HasData() const { return m_Impl->query != nullptr; }

bool NavMesh::Bake(const NavGeometry& geometry, const NavMeshBuildSettings& settings) {
  m_Settings = settings;
  m_Baked = true;
  ++m_Generation;
  const uint64_t hash = geometry.Hash(settings.Salt());
  const size_t vertices = geometry.vertices.size(), triangles = geometry.triangles.size();
  std::shared_ptr<const std::vector<unsigned char>> data;
  int polys = 0;
  {
    std::lock_guard lock(g_BakeMutex);
    auto& cache = BakeCache();
    auto hit = std::find_if(cache.begin(), cache.end(), [&](const BakeEntry& e) {
      return e.hash == hash && e.vertices == vertices && e.triangles == triangles;
    });
    if (hit != cache.end()) {
      BakeEntry entry = std::move(*hit);
      cache.erase(hit);
      cache.push_back(std::move(entry));
      data = cache.back().data;
      polys = cache.back().polys;
    }
  }
  std::filesystem::path folder;
  {
    std::lock_guard lock(g_BakeMutex);
    folder = BakeFolder();
  }
  std::vector<unsigned char> key;
  std::filesystem::path file;
  if (!data && !folder.empty()) {
    key = NavBakeFile::Key(kBakeFormat, geometry, settings);
    file = NavBakeFile::PathFor(folder, hash);
    if (auto kept = NavBakeFile::Read(file, key)) {
      polys = kept->polys;
      data = std::make_shared<const std::vector<unsigned char>>(std::move(kept->data));
      if (!m_Impl->Load(*data)) {
        data.reset();  // Detour refused it (it said why): bake afresh and keep that instead
      } else {
        std::lock_guard lock(g_BakeMutex);
        auto& cache = BakeCache();
        if (cache.size() >= kCacheSize) cache.erase(cache.begin());
        cache.push_back({hash, vertices, triangles, data, polys});
        m_PolyCount = polys;
        return true;
      }
    }
  }
  if (!data) {
    auto built = std::make_shared<std::vector<unsigned char>>();
    ++m_BuildCount;
    if (!Impl::Build(geometry, settings, *built, polys)) {
      if (geometry.TriangleCount() > 0 && std::count(geometry.walkable.begin(), geometry.walkable.end(), 1) > 0)
        Log::Warning("NavMesh: the bake produced no walkable surface");
      m_Impl->Release();
      m_PolyCount = 0;
      return false;
    }
    data = built;
    if (!file.empty()) {
      const std::string failed = NavBakeFile::Write(file, key, {*built, polys});
      static bool told = false;  // once a run: the game plays on, baking each first load
      if (!failed.empty() && !told) {
        told = true;
        Log::Warning(fmt::format("NavMesh: cannot keep the baked navmesh in '{}': {}; the next run bakes again", file.string(), failed));
      }
    }
    std::lock_guard lock(g_BakeMutex);
    auto& cache = BakeCache();
    if (cache.size() >= kCacheSize) cache.erase(cache.begin());
    cache.push_back({hash, vertices, triangles, data, polys});
  }
  m_PolyCount = polys;
  return m_Impl->Load(*data);
}

void NavMesh::ClearBakeCache() {
  std::lock_guard lock(g_BakeMutex);
  BakeCache().clear();
}

void NavMesh::SetBakeFolder(const std::filesystem::path& dir) {
  std::lock_guard lock(g_BakeMutex);
  BakeFolder() = dir;
}

const char* NavMesh::PolyWord() { return "polygons"; }



bool NavMesh::Sample(const Vector3& position, float maxDistance, int areaMask, NavMeshHit* out) {
  if (out) *out = NavMeshHit{};
  if (!EnsureBaked() || !(maxDistance >= 0.0f)) return false;
  Vector3 nearest;
  uint64_t ref = 0;
  float d = std::min(maxDistance, 1e4f);
  if (!FindNearest(position, {d, d, d}, areaMask, nearest, ref)) return false;
  float dist = Vector3::Distance(position, nearest);
  if (dist > maxDistance) return false;
  if (out) {
    out->hit = true;
    out->position = nearest;
    out->distance = dist;
    unsigned char area = 0;
    m_Impl->mesh->getPolyArea(static_cast<dtPolyRef>(ref), &area);
    out->mask = 1 << area;
  }
  return true;
}

bool NavMesh::FindNearest(const Vector3& p, const Vector3& halfExtents, int areaMask, Vector3& out, uint64_t& ref) {
  if (!EnsureBaked()) return false;
  const dtQueryFilter& filter = m_Impl->FilterFor(areaMask);
  const float c[3] = {p.x, p.y, p.z};
  const float e[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
  dtPolyRef r = 0;
  float pt[3];
  if (dtStatusFailed(m_Impl->query->findNearestPoly(c, e, &filter, &r, pt)) || r == 0) return false;
  out = {pt[0], pt[1], pt[2]};
  ref = r;
  return true;
}

bool NavMesh::FindPath(const Vector3& start, const Vector3& end, int areaMask, std::vector<Vector3>& corners) {
  corners.clear();
  if (!EnsureBaked()) return false;
  const dtQueryFilter& filter = m_Impl->FilterFor(areaMask);
  const float ext[3] = {m_Settings.agentRadius * 2 + 0.5f, m_Settings.agentHeight, m_Settings.agentRadius * 2 + 0.5f};
  const float s[3] = {start.x, start.y, start.z};
  const float t[3] = {end.x, end.y, end.z};
  dtPolyRef startRef = 0, endRef = 0;
  float sp[3], ep[3];
  dtNavMeshQuery& q = *m_Impl->query;
  if (!m_Impl->FindNearestKept(m_Impl->startsKept, s, ext, filter, &startRef, sp)) return false;
  if (!m_Impl->FindNearestKept(m_Impl->endsKept, t, ext, filter, &endRef, ep)) return false;
  int n = 0;
  if (dtStatusFailed(q.findPath(startRef, endRef, sp, ep, &filter, m_Impl->path, &n, kMaxPathPolys)) || n == 0)
    return false;
  // A partial path ends on the polygon nearest the goal: aim at the closest point there.
  if (m_Impl->path[n - 1] != endRef) q.closestPointOnPoly(m_Impl->path[n - 1], ep, ep, nullptr);
  int count = 0;
  if (dtStatusFailed(
          q.findStraightPath(sp, ep, m_Impl->path, n, m_Impl->straight, nullptr, nullptr, &count, kMaxPathPolys)))
    return false;
  for (int i = 0; i < count; ++i)
    corners.push_back({m_Impl->straight[3 * i], m_Impl->straight[3 * i + 1], m_Impl->straight[3 * i + 2]});
  return !corners.empty();
}

bool NavMesh::MoveAlongSurface(uint64_t& ref, const Vector3& start, const Vector3& target, int areaMask, Vector3& out,
                               bool* onSurface) {
  if (onSurface) *onSurface = false;
  if (!HasData() || !IsValid(ref)) return false;
  const dtQueryFilter& filter = m_Impl->FilterFor(areaMask);
  const float s[3] = {start.x, start.y, start.z};
  const float t[3] = {target.x, target.y, target.z};
  float r[3];
  dtNavMeshQuery& q = *m_Impl->query;
  if (m_Impl->WellInside(static_cast<dtPolyRef>(ref), start, target)) {
    // Detour's slide ends at a target inside the start polygon, on that polygon.
    std::memcpy(r, t, sizeof r);
  } else {
    int nvisited = 0;
    if (dtStatusFailed(q.moveAlongSurface(static_cast<dtPolyRef>(ref), s, t, &filter, r, m_Impl->visited, &nvisited, 16)))
      return false;
    if (nvisited > 0) ref = m_Impl->visited[nvisited - 1];
  }
  // The height depends on x and z alone, and a target inside the start polygon is
  // returned as it is: hence a vertical slide from a surface point ends where it began.
  float h = r[1];
  if (m_Impl->DetailHeight(static_cast<dtPolyRef>(ref), r, h) ||
      dtStatusSucceed(q.getPolyHeight(static_cast<dtPolyRef>(ref), r, &h))) {
    r[1] = h;
    if (onSurface) *onSurface = true;
  }
  out = {r[0], r[1], r[2]};
  return true;
}

bool NavMesh::IsValid(uint64_t ref) const {
  return m_Impl->mesh && ref != 0 && m_Impl->mesh->isValidPolyRef(static_cast<dtPolyRef>(ref));
}

}  // namespace engine
#endif  // QM_NO_RECAST
