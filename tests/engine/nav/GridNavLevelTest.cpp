// The walkable-surface grid against the Recast navmesh on real levels: the same points are
// on both surfaces, the same pairs are joined or kept apart, and joined pairs take paths
// of about the same length.
#ifndef QM_NO_RECAST
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <vector>

#include "engine/nav/GridNav.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

class GridNavLevelTest : public qmtest::GameTest {};

// Adds up the segments between neighbouring corners; fewer than two corners give 0.
float Length(const std::vector<Vector3>& corners) {
  float d = 0;
  for (size_t i = 1; i < corners.size(); ++i) d += Vector3::Distance(corners[i - 1], corners[i]);
  return d;
}

// Distance on the ground plane, ignoring the height y.
float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST_F(GridNavLevelTest, AgreesWithTheRecastMeshOnRealLevels) {
  struct Level {
    const char* scene;
    // Start and end pairs to compare; each takes two sampled points, so 40 pairs need 80.
    int pairs;
  } levels[] = {{"Race", 40}, {"Ice", 40}, {"Last", 30}, {"Hexo", 30}};
  for (const Level& level : levels) {
    SCOPED_TRACE(level.scene);
    Eng().Scenes().LoadSceneAsync(level.scene);
    Step(2);
    ASSERT_EQ(Eng().Scenes().ActiveSceneName(), level.scene);
    NavMesh& recast = Eng().GetModule<NavMesh>();
    ASSERT_TRUE(recast.Bake());  // this level's mesh (from the cache when the load baked it)
    const NavMeshBuildSettings settings = recast.Settings();
    NavGeometry geometry;
    // The grid is built from the loaded scenes with the mesh's own settings, so both surfaces
    // describe the same agent.
    for (auto& scene : Eng().Scenes().LoadedScenes()) geometry.AddScene(*scene, settings);
    GridNav grid;
    ASSERT_TRUE(grid.Build(geometry, settings));
    Vector3 lo{geometry.vertices[0], geometry.vertices[1], geometry.vertices[2]}, hi = lo;
    for (size_t i = 0; i + 2 < geometry.vertices.size(); i += 3) {
      const Vector3 v{geometry.vertices[i], geometry.vertices[i + 1], geometry.vertices[i + 2]};
      lo = Vector3::Min(lo, v);
      hi = Vector3::Max(hi, v);
    }
    // Points of the Recast surface, from a fixed sequence over the level's box.
    uint32_t seed = 12345;
    // A fixed sequence, so every run tests the same points. The upper 24 bits divided by 2^24 give
    // a fraction from 0 to just under 1.
    auto next = [&](float a, float b) {
      seed = seed * 1664525u + 1013904223u;
      return a + (b - a) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    std::vector<Vector3> points;
    int onBoth = 0, tries = 0;
    // Points with no mesh within reach are skipped; the cap on tries ends the loop if too few are
    // found, and the assertion below then fails.
    while (static_cast<int>(points.size()) < 2 * level.pairs && tries++ < 20000) {
      NavMeshHit hit;
      const Vector3 p{next(lo.x, hi.x), next(lo.y, hi.y), next(lo.z, hi.z)};
      if (!recast.Sample(p, 1.0f, NavMesh::AllAreas, &hit)) continue;
      points.push_back(hit.position);
      // The grid has surface there too, give or take the edges' cell.
      Vector3 g;
      int cell;
      if (grid.FindNearest(hit.position, {0.6f, 0.5f, 0.6f}, g, cell) && Flat(g, hit.position) < 0.6f &&
          std::fabs(g.y - hit.position.y) < 0.3f)
        ++onBoth;
    }
    ASSERT_EQ(static_cast<int>(points.size()), 2 * level.pairs);
    const int n = static_cast<int>(points.size());
    // Nine in ten must match: 72 of 80 points, or 54 of 60.
    EXPECT_GE(onBoth, n * 9 / 10);

    const Vector3 ext{settings.agentRadius * 2 + 0.5f, settings.agentHeight, settings.agentRadius * 2 + 0.5f};
    int same = 0, joined = 0;
    float worst = 0;
    for (int i = 0; i < level.pairs; ++i) {
      const Vector3 a = points[static_cast<size_t>(2 * i)], b = points[static_cast<size_t>(2 * i + 1)];
      std::vector<Vector3> rc, gc;
      const bool rOk = recast.FindPath(a, b, NavMesh::AllAreas, rc);
      const bool gOk = grid.FindPath(a, b, ext, gc);
      // A path may stop short of its goal, so success counts as joined only if the last corner
      // lies within 0.6 of b.
      const bool rReach = rOk && Vector3::Distance(rc.back(), b) < 0.6f;
      const bool gReach = gOk && Vector3::Distance(gc.back(), b) < 0.6f;
      if (rReach == gReach) ++same;
      if (rReach && gReach) {
        ++joined;
        const float lr = Length(rc), lg = Length(gc);
        // The added 1 keeps the ratio finite when both points coincide and the length is 0.
        worst = std::max(worst, std::fabs(lg - lr) / (lr + 1.0f));
        // The fixed 1 gives short paths some room: at a length of 20 the gap may be 0.15 * 20 + 1
        // = 4.
        EXPECT_NEAR(lg, lr, 0.15f * lr + 1.0f) << "pair " << i;
      }
    }
    std::cout << level.scene << ": " << onBoth << " of " << n << " points on both, " << same << " of " << level.pairs
              << " pairs agree, " << joined << " joined, worst length gap " << worst * 100 << "%\n";
    EXPECT_GE(same, level.pairs * 9 / 10);
    // Without a joined pair no lengths would have been compared at all.
    EXPECT_GT(joined, 0);
  }
}

}  // namespace
#endif  // QM_NO_RECAST
