// The walkable-surface grid on small levels: routing round a wall, stacked floors, steps
// and slopes either side of the agent's limits, gaps and islands out of reach, sampling
// off the surface and sliding along it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/nav/GridNav.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

float Length(const std::vector<Vector3>& corners) {
  float d = 0;
  for (size_t i = 1; i < corners.size(); ++i) d += Vector3::Distance(corners[i - 1], corners[i]);
  return d;
}

class GridNavTest : public qmtest::EngineTest {
 protected:
  GameObject* Box(int layer, Vector3 centre, Vector3 size, Quaternion rotation = Quaternion::Identity()) {
    GameObject* go = GameObject::Create("Box");
    go->SetLayer(layer);
    go->GetTransform().SetPosition(centre);
    go->GetTransform().SetRotation(rotation);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
  }
  bool Bake() {
    NavGeometry g;
    for (auto& scene : Eng().Scenes().LoadedScenes()) g.AddScene(*scene, settings);
    return grid.Build(g, settings, &error);
  }
  /// A path between two points of the surface (snapped within a metre and a half).
  std::vector<Vector3> Path(Vector3 from, Vector3 to) {
    std::vector<Vector3> corners;
    EXPECT_TRUE(grid.FindPath(from, to, {1.5f, 2.0f, 1.5f}, corners));
    return corners;
  }
  Vector3 Nearest(Vector3 p, Vector3 extents = {1, 1, 1}) {
    Vector3 out;
    int cell = -1;
    EXPECT_TRUE(grid.FindNearest(p, extents, out, cell));
    return out;
  }

  NavMeshBuildSettings settings;
  GridNav grid;
  std::string error;
};

TEST_F(GridNavTest, PathGoesRoundAWallAndKeepsTheRadiusFromIt) {
  // A 20 x 20 floor split by a wall along x = 0 from z = -10 to z = 6.
  Box(Layers::Ground, {0, -0.5f, 0}, {20, 1, 20});
  Box(Layers::Wall, {0, 1.5f, -2}, {1, 3, 16});
  ASSERT_TRUE(Bake());
  std::vector<Vector3> path = Path({-4, 0, -6}, {4, 0, -6});
  ASSERT_GE(path.size(), 3u);
  EXPECT_NEAR(path.front().x, -4, 0.01f);
  EXPECT_NEAR(path.back().x, 4, 0.01f);
  // Round the wall's end less the agent's radius: (-1, 6.5) and (1, 6.5), 27.7 m in all.
  EXPECT_NEAR(Length(path), 2 * std::hypot(3.0f, 12.5f) + 2, 0.6f);
  for (size_t i = 1; i < path.size(); ++i) {
    const Vector3 a = path[i - 1], b = path[i];
    EXPECT_NEAR(b.y, 0, 0.06f);
    if ((a.x < 0) != (b.x < 0)) {  // crossing the wall's line: only beyond its end
      const float z = a.z + (b.z - a.z) * (0 - a.x) / (b.x - a.x);
      EXPECT_GT(z, 6.3f) << "corner " << i;
    }
  }
  // Both ways agree; the same point is a path of its start and end.
  EXPECT_NEAR(Length(Path({4, 0, -6}, {-4, 0, -6})), Length(path), 0.3f);
  EXPECT_EQ(Path({5, 0, 5}, {5, 0, 5}).size(), 2u);
}

TEST_F(GridNavTest, NearestPointRespectsEdgesWallsAndTheSearchBox) {
  Box(Layers::Ground, {0, -0.5f, 0}, {20, 1, 20});
  Box(Layers::Wall, {0, 1.5f, -2}, {1, 3, 16});
  ASSERT_TRUE(Bake());
  struct Case {
    Vector3 at, extents;
    bool found;
    Vector3 expected;
  } cases[] = {
      {{5, 1, 3}, {2, 2, 2}, true, {5, 0, 3}},         // right above the floor
      {{5, 0.3f, 3}, {1, 1, 1}, true, {5, 0, 3}},      // just above, within a climb
      {{5, 6, 3}, {2, 2, 2}, false, {}},               // the floor is out of the box
      {{12, 0, 3}, {3, 1, 3}, true, {9.5f, 0, 3}},     // past the edge: the edge less the radius
      {{0, 0, -5}, {0.25f, 1, 0.25f}, false, {}},      // inside the wall
      {{0.2f, 0, -5}, {2, 1, 2}, true, {1.0f, 0, -5}},  // beside the wall, on the nearer side
      {{30, 0, 30}, {2, 2, 2}, false, {}},             // off the grid
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << "," << c.at.z);
    Vector3 out;
    int cell = -1;
    ASSERT_EQ(grid.FindNearest(c.at, c.extents, out, cell), c.found);
    if (!c.found) continue;
    EXPECT_GE(cell, 0);
    EXPECT_NEAR(out.x, c.expected.x, 0.3f);
    EXPECT_NEAR(out.y, c.expected.y, 0.06f);
    EXPECT_NEAR(out.z, c.expected.z, 0.3f);
  }
}

TEST_F(GridNavTest, StackedFloorsAreWalkedApart) {
  // Three floors 8 m apart; each upper one covers half the one below it.
  Box(Layers::Ground, {0, -0.5f, 0}, {20, 1, 20});
  Box(Layers::Ground, {-5, 7.75f, 0}, {10, 0.5f, 20});
  Box(Layers::Ground, {-5, 15.75f, 5}, {10, 0.5f, 10});
  ASSERT_TRUE(Bake());
  for (float y : {0.0f, 8.0f, 16.0f}) {
    SCOPED_TRACE(y);
    EXPECT_NEAR(Nearest({-3, y + 0.5f, 7}).y, y, 0.06f);
    std::vector<Vector3> path = Path({-8, y, 2}, {-2, y, 8});
    for (const Vector3& c : path) EXPECT_NEAR(c.y, y, 0.06f);
    EXPECT_NEAR(Length(path), std::hypot(6.0f, 6.0f), 0.3f);
  }
  // Under the middle floor there is room to walk; no way leads up to it, so the path
  // stops on the ground right under the goal.
  std::vector<Vector3> path = Path({5, 0, 0}, {-3, 8, 0});
  EXPECT_NEAR(path.back().y, 0, 0.06f);
  EXPECT_NEAR(path.back().x, -3, 0.3f);
  Vector3 a, b;
  int ca = -1, cb = -1;
  ASSERT_TRUE(grid.FindNearest({-3, 0.5f, 0}, {1, 1, 1}, a, ca));
  ASSERT_TRUE(grid.FindNearest({-3, 8.5f, 0}, {1, 1, 1}, b, cb));
  EXPECT_NE(grid.Region(ca), grid.Region(cb));
}

TEST_F(GridNavTest, StepsAndSlopesWithinTheAgentsLimitsAreClimbed) {
  // A platform at the far side of the floor (x from 6 to 10), reached by a step or a ramp.
  struct Case {
    const char* what;
    float height;   // of the platform
    float degrees;  // of the ramp leading up to it (0: a plain step)
    bool reached;
  } cases[] = {
      {"step below the climb", 0.3f, 0, true},
      {"step above the climb", 0.6f, 0, false},
      {"ramp of 30 degrees", 2.0f, 30, true},
      {"ramp of 60 degrees", 2.0f, 60, false},
  };
  // Side by side, 40 m apart along z, baked together.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const float z = 40.0f * static_cast<float>(i);
    Box(Layers::Ground, {0, -0.5f, z}, {20, 1, 20});
    Box(Layers::Ground, {8, c.height * 0.5f, z}, {4, c.height, 20});
    if (c.degrees > 0) {
      // A thin slab from the floor's level at its low end up to the platform's top.
      const float rad = c.degrees * 3.14159265f / 180.0f;
      const float run = c.height / std::tan(rad), len = c.height / std::sin(rad);
      const float t = 0.2f;
      Vector3 centre{6 - run * 0.5f, c.height * 0.5f, z};
      centre += Vector3{std::sin(rad), -std::cos(rad), 0} * (t * 0.5f);  // its top face on the line
      Box(Layers::Ground, centre, {len, t, 6}, Quaternion::AngleAxis(c.degrees, Vector3::Forward()));
    }
  }
  ASSERT_TRUE(Bake()) << error;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const float z = 40.0f * static_cast<float>(i);
    std::vector<Vector3> path = Path({-6, 0, z}, {8, c.height, z});
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(Vector3::Distance(path.back(), {8, c.height, z}) < 0.2f, c.reached)
        << path.back().x << "," << path.back().y << "," << path.back().z;
    if (c.degrees > 0 && c.reached) {
      // Half-way up the ramp the surface is where the slab's top is.
      const float x = 6 - 0.5f * c.height / std::tan(c.degrees * 3.14159265f / 180.0f);
      EXPECT_NEAR(Nearest({x, c.height * 0.5f + 0.3f, z}).y, c.height * 0.5f, 0.1f);
    }
  }
}

TEST_F(GridNavTest, GapsAndIslandsOutOfReachEndThePathAtTheNearestPoint) {
  Box(Layers::Ground, {-6, -0.5f, 0}, {8, 1, 20});   // x from -10 to -2
  Box(Layers::Ground, {5, -0.5f, 0}, {8, 1, 20});    // a gap of three metres, then x from 1 to 9
  Box(Layers::Ground, {-6, -0.5f, 30}, {4, 1, 4});   // an island far off
  ASSERT_TRUE(Bake());
  std::vector<Vector3> across = Path({-6, 0, 0}, {5, 0, 0});
  EXPECT_NEAR(across.back().x, -2.5f, 0.3f);  // the near edge less the radius
  EXPECT_NEAR(across.back().z, 0, 0.3f);
  // The island itself is surface; the way there is not.
  EXPECT_NEAR(Nearest({-6, 0, 30}).y, 0, 0.06f);
  std::vector<Vector3> island = Path({-6, 0, 0}, {-6, 0, 30});
  EXPECT_NEAR(island.back().z, 9.5f, 0.3f);
  std::vector<Vector3> corners;
  EXPECT_FALSE(grid.FindPath({-6, 0, 0}, {-6, 0, 60}, {1.5f, 2, 1.5f}, corners));  // no surface at the end
  EXPECT_TRUE(corners.empty());
}

TEST_F(GridNavTest, MovingAlongTheSurfaceSlidesOnWallsAndStopsAtEdges) {
  Box(Layers::Ground, {0, -0.5f, 0}, {20, 1, 20});
  Box(Layers::Wall, {0, 1.5f, -2}, {1, 3, 16});
  ASSERT_TRUE(Bake());
  Vector3 at;
  int cell = -1;
  ASSERT_TRUE(grid.FindNearest({-2, 0, 0}, {0.5f, 1, 0.5f}, at, cell));
  Vector3 out;
  // Straight on in the open.
  ASSERT_TRUE(grid.MoveAlongSurface(cell, at, {-2, 0, 0.8f}, out));
  EXPECT_NEAR(out.z, 0.8f, 1e-3f);
  EXPECT_NEAR(out.x, -2, 1e-3f);
  // Into the wall at a slant: stopped at the radius, slid along it.
  at = out;
  ASSERT_TRUE(grid.MoveAlongSurface(cell, at, {-0.5f, 0, 1.6f}, out));
  EXPECT_NEAR(out.x, -1.0f, 0.02f);
  EXPECT_NEAR(out.z, 1.6f, 0.02f);
  Vector3 check;
  int found = -1;
  ASSERT_TRUE(grid.FindNearest(out, {0.01f, 0.5f, 0.01f}, check, found));
  EXPECT_EQ(found, cell);  // the cell follows the point
  // Off the edge: held at the edge less the radius.
  ASSERT_TRUE(grid.FindNearest({8, 0, 8}, {0.5f, 1, 0.5f}, at, cell));
  ASSERT_TRUE(grid.MoveAlongSurface(cell, at, {10.5f, 0, 8}, out));
  EXPECT_NEAR(out.x, 9.5f, 0.02f);
  int none = -1;
  EXPECT_FALSE(grid.MoveAlongSurface(none, at, {10.5f, 0, 8}, out));
}

TEST_F(GridNavTest, BakeRefusesTooLargeLevelsAndReportsNoSurface) {
  // Nothing but obstacles: no surface and no complaint.
  Box(Layers::Wall, {0, 1, 0}, {4, 2, 4});
  EXPECT_FALSE(Bake());
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_TRUE(grid.Empty());
  Box(Layers::Ground, {0, -0.5f, 0}, {20, 1, 20});
  Box(Layers::Ground, {1e20f, -0.5f, 0}, {20, 1, 20});
  EXPECT_FALSE(Bake());
  EXPECT_NE(error.find("too large for one tile"), std::string::npos) << error;
  Vector3 out;
  int cell;
  EXPECT_FALSE(grid.FindNearest({0, 0, 0}, {1, 1, 1}, out, cell));
}

}  // namespace
