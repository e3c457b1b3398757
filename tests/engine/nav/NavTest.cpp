// Navigation: baking a floor with a wall, sampling the surface, agents walking, warping,
// being pushed by physics, and the bake cache across scene reloads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/io/LogCapture.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavBakeFile.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class NavTest : public qmtest::EngineTest {
 protected:
  GameObject* Box(const char* name, int layer, Vector3 centre, Vector3 size) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->GetTransform().SetPosition(centre);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
  }
  /// A 20 x 20 floor (top at y = 0) split by a wall along x = 0 from z = -10 to z = 6:
  /// going from x < 0 to x > 0 means walking round its end near z = 8.
  NavMesh& FloorWithWall() {
    Box("Floor", Layers::Ground, {0, -0.5f, 0}, {20, 1, 20});
    Box("Wall", Layers::Wall, {0, 1.5f, -2}, {1, 3, 16});
    NavMesh& nav = Eng().GetModule<NavMesh>();
    EXPECT_TRUE(nav.Bake());
    return nav;
  }
  GameObject* Agent(Vector3 at) {
    GameObject* go = GameObject::Create("Agent");
    go->GetTransform().SetPosition(at);
    auto* agent = go->AddComponent<NavAgent>();
    agent->SetSpeed(4.0f);
    agent->SetAcceleration(20.0f);
    return go;
  }
};

TEST_F(NavTest, SamplePositionSnapsToTheFloorWithinItsDistance) {
  FloorWithWall();
  struct Case {
    Vector3 at;
    float maxDistance;
    bool found;
    Vector3 expected;
  } cases[] = {
      {{5, 1, 3}, 2.0f, true, {5, 0, 3}},        // above the floor
      {{5, 1, 3}, 0.5f, false, {}},              // the floor is a metre down
      {{5, 6, 3}, 2.0f, false, {}},              // far above
      {{12, 0, 3}, 3.0f, true, {9.5f, 0, 3}},    // beyond the edge: the edge less the agent radius
      {{0, 0, -5}, 0.25f, false, {}},            // inside the wall
      {{0, 0, -5}, 2.0f, true, {1.0f, 0, -5}},   // nearest beside the wall (either side)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << "," << c.at.z << " within " << c.maxDistance);
    NavMeshHit hit;
    ASSERT_EQ(NavMesh::SamplePosition(c.at, c.maxDistance, NavMesh::AllAreas, &hit), c.found);
    EXPECT_EQ(hit.hit, c.found);
    if (!c.found) {
      EXPECT_EQ(hit.position, Vector3::Zero());
      continue;
    }
    EXPECT_NEAR(hit.position.y, c.expected.y, 0.08f);
    EXPECT_NEAR(std::fabs(hit.position.x), std::fabs(c.expected.x), 0.3f);
    EXPECT_NEAR(hit.position.z, c.expected.z, 0.3f);
    EXPECT_NEAR(hit.distance, Vector3::Distance(c.at, hit.position), 1e-4f);
    EXPECT_EQ(hit.mask, 1);
  }
  // Area mask 1 is the walkable area; a mask without it finds nothing.
  EXPECT_TRUE(NavMesh::SamplePosition({5, 1, 3}, 2.0f, 1, nullptr));
  EXPECT_FALSE(NavMesh::SamplePosition({5, 1, 3}, 2.0f, 2, nullptr));
}

TEST_F(NavTest, EveryColliderShapeCarvesOrCarriesTheMesh) {
  GameObject* ground = GameObject::Create("Ground");
  ground->SetLayer(Layers::Ground);
  ground->GetTransform().SetLocalScale({2, 1, 2});
  ASSERT_TRUE(ground->AddComponent<MeshCollider>()->SetMeshName("Plane"));  // 20 x 20 at y = 0
  GameObject* pillar = GameObject::Create("Pillar");
  pillar->SetLayer(Layers::Wall);
  pillar->GetTransform().SetPosition({5, 1, 5});
  pillar->AddComponent<CapsuleCollider>()->SetRadius(1.0f);
  GameObject* rock = GameObject::Create("Rock");
  rock->GetTransform().SetPosition({-5, 0.5f, -5});
  rock->AddComponent<SphereCollider>()->SetRadius(1.0f);
  GameObject* crate = Box("Crate", Layers::Obstacle, {5, 0.5f, -5}, {2, 1, 2});
  crate->GetTransform().SetRotation(Quaternion::AngleAxis(45, Vector3::Up()));
  Box("Step", Layers::Ground, {-5, 0.15f, 5}, {4, 0.3f, 4});  // low enough to climb
  GameObject* mover = Box("Mover", Layers::Ground, {0, 0.5f, 0}, {3, 1, 3});
  mover->AddComponent<Rigidbody>()->SetIsKinematic(true);  // bodies are never baked
  ASSERT_TRUE(Eng().GetModule<NavMesh>().Bake());
  struct Case {
    const char* what;
    Vector3 at;
    float within;
    bool found;
    float y;
  } cases[] = {
      {"pillar centre", {5, 0, 5}, 1.0f, false, 0},
      {"beside the pillar", {5, 0, 7.6f}, 0.3f, true, 0},
      {"rock centre", {-5, 0, -5}, 1.0f, false, 0},
      {"beside the rock", {-7.6f, 0, -5}, 0.3f, true, 0},
      {"crate corner, turned onto the axis", {5, 0, -6.3f}, 0.3f, false, 0},
      {"beside the crate", {5, 0, -7.5f}, 0.3f, true, 0},
      {"on the step", {-5, 0.5f, 5}, 0.5f, true, 0.3f},
      {"under the kinematic mover", {0, 0, 0}, 0.3f, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshHit hit;
    EXPECT_EQ(NavMesh::SamplePosition(c.at, c.within, NavMesh::AllAreas, &hit), c.found);
    if (c.found) {
      EXPECT_NEAR(hit.position.y, c.y, 0.12f);  // the surface sits up to two voxels (0.05 m) high
    }
  }
}

TEST_F(NavTest, AgentWalksRoundAWallToItsDestination) {
  FloorWithWall();
  GameObject* go = Agent({-4, 0, -6});
  auto* agent = go->GetComponent<NavAgent>();
  ASSERT_TRUE(agent->IsOnNavMesh());
  ASSERT_TRUE(agent->SetDestination({4, 0, -6}));
  EXPECT_TRUE(agent->HasPath());
  float first = agent->RemainingDistance();
  EXPECT_GT(first, 20.0f);  // round the wall's end at z = 6, not the 8 m straight through
  float minZ = 100, maxZ = -100;
  bool crossed = false;
  for (int frame = 0; frame < 600 && agent->RemainingDistance() >= 0.5f; ++frame) {
    Step(1);
    Vector3 p = go->GetTransform().Position();
    // Never inside the wall (x within 0.5 of the centre line, z below 6).
    if (p.z < 6.0f) {
      EXPECT_GT(std::fabs(p.x), 0.5f) << "frame " << frame;
    }
    if (p.x > 0) crossed = true;
    minZ = std::min(minZ, p.z);
    maxZ = std::max(maxZ, p.z);
  }
  EXPECT_TRUE(crossed);
  EXPECT_LT(agent->RemainingDistance(), 0.5f);
  EXPECT_GT(maxZ, 6.0f);
  Step(30);
  EXPECT_FLOAT_EQ(agent->RemainingDistance(), 0.0f);
  Vector3 end = go->GetTransform().Position();
  EXPECT_NEAR(end.x, 4.0f, 0.1f);
  EXPECT_NEAR(end.z, -6.0f, 0.1f);
  EXPECT_NEAR(agent->Velocity().Magnitude(), 0.0f, 1e-3f);
}

TEST_F(NavTest, SlidesEndAtReachableTargetsAndStopAtWallsAndEdges) {
  NavMesh& nav = FloorWithWall();
  const Vector3 start{-4, 0, -6};
  Vector3 on;
  uint64_t startRef = 0;
  ASSERT_TRUE(nav.FindNearest(start, {1, 1, 1}, NavMesh::AllAreas, on, startRef));
  struct Case {
    const char* name;
    Vector3 target;
    bool reaches;  // ends at the target's x and z
  };
  const Case cases[] = {
      {"a short step", {-4.3f, 0.02f, -5.8f}, true},
      {"straight up", {on.x, 2.0f, on.z}, true},
      {"across the open floor", {-6, 0, 4}, true},
      {"into the wall", {4, 0, -6}, false},
      {"past the floor's edge", {-15, 0, -6}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint64_t ref = startRef;
    Vector3 out;
    bool surface = false;
    ASSERT_TRUE(nav.MoveAlongSurface(ref, on, c.target, NavMesh::AllAreas, out, &surface));
    EXPECT_TRUE(nav.IsValid(ref));
    EXPECT_NEAR(out.y, 0.0f, 0.1f) << "on the floor's surface";
    if (c.reaches) {
      EXPECT_TRUE(surface) << "the height read from the polygon under the end";
      EXPECT_EQ(out.x, c.target.x);
      EXPECT_EQ(out.z, c.target.z);
    } else {
      EXPECT_LT(out.x, -0.5f) << "this side of the wall";
      EXPECT_GT(out.x, -10.0f) << "on the floor";
    }
    // From where it ended, the slide back to the start polygon's point returns there.
    Vector3 back;
    ASSERT_TRUE(nav.MoveAlongSurface(ref, out, on, NavMesh::AllAreas, back));
    EXPECT_NEAR(back.x, on.x, 1e-4f);
    EXPECT_NEAR(back.z, on.z, 1e-4f);
  }
}

TEST_F(NavTest, StopFlagHoldsTheAgentAndKeepsItsPath) {
  FloorWithWall();
  GameObject* go = Agent({-4, 0, 0});
  auto* agent = go->GetComponent<NavAgent>();
  ASSERT_TRUE(agent->SetDestination({-4, 0, -8}));
  Step(10);
  agent->SetIsStopped(true);
  Vector3 held = go->GetTransform().Position();
  float left = agent->RemainingDistance();
  Step(20);
  EXPECT_EQ(go->GetTransform().Position(), held);
  EXPECT_FLOAT_EQ(agent->RemainingDistance(), left);
  agent->SetIsStopped(false);
  Step(150);  // 7.4 m at 4 m/s, braking at the end
  EXPECT_LT(agent->RemainingDistance(), 0.01f);
}

TEST_F(NavTest, WarpMovesTheAgentOntoTheMesh) {
  FloorWithWall();
  GameObject* go = Agent({-4, 0, 0});
  auto* agent = go->GetComponent<NavAgent>();
  ASSERT_TRUE(agent->SetDestination({-4, 0, -8}));
  ASSERT_TRUE(agent->Warp({5, 0.8f, 5}));
  Vector3 p = go->GetTransform().Position();
  EXPECT_NEAR(p.x, 5.0f, 0.05f);
  EXPECT_NEAR(p.y, 0.0f, 0.08f);
  EXPECT_NEAR(p.z, 5.0f, 0.05f);
  EXPECT_FALSE(agent->HasPath());
  EXPECT_TRUE(agent->IsOnNavMesh());
  EXPECT_FALSE(agent->Warp({50, 0, 50}));  // no mesh there: the agent stays put
  EXPECT_EQ(go->GetTransform().Position(), p);
}

TEST_F(NavTest, DisabledOrOffTheMeshAgentRefusesDestinations) {
  FloorWithWall();
  GameObject* go = Agent({-4, 0, 0});
  auto* agent = go->GetComponent<NavAgent>();
  ASSERT_TRUE(agent->IsOnNavMesh());
  ASSERT_TRUE(agent->SetDestination({4, 0, 4}));
  agent->SetEnabled(false);
  EXPECT_FALSE(agent->IsOnNavMesh());
  EXPECT_FALSE(agent->HasPath());
  EXPECT_FLOAT_EQ(agent->RemainingDistance(), 0.0f);
  EXPECT_FALSE(agent->SetDestination({4, 0, 4}));
  agent->SetEnabled(true);
  EXPECT_TRUE(agent->IsOnNavMesh());
  // Moved far below the floor by code: off the mesh until warped back.
  go->GetTransform().SetPosition({-4, -10, 0});
  Step(1);
  EXPECT_FALSE(agent->IsOnNavMesh());
  EXPECT_FALSE(agent->SetDestination({4, 0, 4}));
  EXPECT_FLOAT_EQ(go->GetTransform().Position().y, -10.0f);  // the agent left it alone
  EXPECT_TRUE(agent->Warp({-4, 0, 0}));
  EXPECT_TRUE(agent->SetDestination({4, 0, 4}));
}

TEST_F(NavTest, BodyVelocityAddsToTheWalkUntilZeroed) {
  FloorWithWall();
  GameObject* go = Agent({-6, 1, -8});
  auto* agent = go->GetComponent<NavAgent>();
  agent->SetBaseOffset(1.0f);  // a capsule centred on its origin
  go->AddComponent<CapsuleCollider>();
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  ASSERT_TRUE(agent->SetDestination({-6, 0, 8}));
  Step(10);
  float x0 = go->GetTransform().Position().x;
  rb->SetVelocity({-3, 0, 0});  // a knock-back across the walk
  Step(10);
  float x1 = go->GetTransform().Position().x;
  EXPECT_LT(x1, x0 - 0.3f);
  EXPECT_GT(go->GetTransform().Position().z, -8.0f + 0.5f);  // still walking meanwhile
  rb->SetVelocity(Vector3::Zero());
  Step(240);
  EXPECT_LT(agent->RemainingDistance(), 0.5f);
  EXPECT_NEAR(go->GetTransform().Position().y, 1.0f, 0.15f);
}

TEST_F(NavTest, SceneLoadBakesOnceAndReloadUsesTheCache) {
  const char* scene = R"({
    "settings": {"nav": {"agentRadius": 1.0, "layers": ["Ground"], "agentSlope": 200}},
    "objects": [
      {"name": "Floor", "layer": "Ground", "transform": {"position": [0, -0.5, 0]},
       "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
      {"name": "Bot", "transform": {"position": [0, 0, 0]}, "components": [{"type": "NavMeshAgent", "speed": 2}]}
    ]})";
  WriteAsset("Scenes/Field.json", scene);
  WriteAsset("Scenes/Other.json", R"({"objects": []})");
  NavMesh& nav = Eng().GetModule<NavMesh>();
  LogCapture log;
  Eng().Scenes().LoadSceneAsync("Field");
  Step(2);
  EXPECT_EQ(log.Count("settings.nav.agentSlope"), 1);  // out of range: logged, default kept
  EXPECT_FLOAT_EQ(nav.Settings().agentRadius, 1.0f);
  EXPECT_FLOAT_EQ(nav.Settings().agentSlope, 45.0f);
  EXPECT_EQ(nav.BuildCount(), 1);
  NavMeshHit hit;
  // The radius of 1 keeps the mesh a metre inside the floor's edge at x = 5.
  ASSERT_TRUE(NavMesh::SamplePosition({4.9f, 0, 0}, 2.0f, NavMesh::AllAreas, &hit));
  EXPECT_NEAR(hit.position.x, 4.0f, 0.3f);
  GameObject* bot = GameObject::Find("Bot");
  ASSERT_NE(bot, nullptr);
  auto* agent = bot->GetComponent<NavAgent>();
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(agent->TypeName(), "NavAgent");
  EXPECT_FLOAT_EQ(agent->Speed(), 2.0f);
  EXPECT_TRUE(agent->IsOnNavMesh());

  Eng().Scenes().LoadSceneAsync("Other");
  Step(2);
  Eng().Scenes().LoadSceneAsync("Field");
  Step(2);
  EXPECT_EQ(nav.BuildCount(), 2);  // the empty scene was a build of its own; Field came from the cache
  EXPECT_TRUE(nav.HasData());
  EXPECT_TRUE(GameObject::Find("Bot")->GetComponent<NavAgent>()->IsOnNavMesh());
}

}  // namespace

namespace {

TEST_F(NavTest, GeometryTooFarOutIsRefusedBeforeRecastSizesItsGrid) {
  // A ground box at x = 1e20 made the grid size overflow past the size check.
  Box("Floor", Layers::Ground, {0, -0.5f, 0}, {20, 1, 20});
  Box("FarAway", Layers::Ground, {1e20f, -0.5f, 0}, {20, 1, 20});
  LogCapture log;
  EXPECT_FALSE(Eng().GetModule<NavMesh>().Bake());
  EXPECT_TRUE(log.Contains("too large for one tile")) << (log.Lines().empty() ? "" : log.Lines().back());
}

}  // namespace

namespace {

TEST_F(NavTest, ABakedTileServesTheNextEngineAndAChangedLevelIsBakedAgain) {
  // The tile a level bakes is kept for the process: the next Engine loading the same level
  // (the next race) takes it instead of baking, and gets the same mesh a fresh bake gives.
  NavMesh::ClearBakeCache();
  auto pathRoundTheWall = [](NavMesh& nav) {
    std::vector<Vector3> corners;
    EXPECT_TRUE(nav.FindPath({-5, 0, -5}, {5, 0, -5}, NavMesh::AllAreas, corners));
    return corners;
  };
  auto nextEngine = [&] {
    m_Engine.reset();
    Engine::ResetProcessState();
    m_Engine = std::make_unique<Engine>();
  };
  const std::vector<Vector3> fresh = pathRoundTheWall(FloorWithWall());
  const int polys = Eng().GetModule<NavMesh>().PolyCount();
  EXPECT_EQ(Eng().GetModule<NavMesh>().BuildCount(), 1);
  ASSERT_GE(fresh.size(), 3u);  // round the wall's end, not through it

  nextEngine();
  NavMesh& again = FloorWithWall();
  EXPECT_EQ(again.BuildCount(), 0);  // from the cache
  EXPECT_EQ(again.PolyCount(), polys);
  EXPECT_EQ(pathRoundTheWall(again), fresh);

  // Moved geometry and other settings are other levels: baked, not taken.
  nextEngine();
  Box("Floor", Layers::Ground, {0, -0.5f, 0}, {20, 1, 20});
  Box("Wall", Layers::Wall, {0, 1.5f, 2}, {1, 3, 16});  // its open end is now at z = -6
  NavMesh& moved = Eng().GetModule<NavMesh>();
  ASSERT_TRUE(moved.Bake());
  EXPECT_EQ(moved.BuildCount(), 1);
  EXPECT_NE(pathRoundTheWall(moved), fresh);
  NavMeshBuildSettings wider;
  wider.agentRadius = 1.0f;
  ASSERT_TRUE(moved.Bake(wider));
  EXPECT_EQ(moved.BuildCount(), 2);

  // Forgotten, the first level is baked afresh, to the same mesh.
  nextEngine();
  NavMesh::ClearBakeCache();
  NavMesh& rebuilt = FloorWithWall();
  EXPECT_EQ(rebuilt.BuildCount(), 1);
  EXPECT_EQ(pathRoundTheWall(rebuilt), fresh);
}

}  // namespace

namespace {

TEST_F(NavTest, ATileKeptOnDiskServesTheNextRunOnlyForTheSameLevelAndNeverWhenDamaged) {
  // A new run starts with an empty process cache: the tile comes from the bake folder, but
  // only for exactly the geometry and settings it was baked from, and never from a damaged file.
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("qm-navtiles-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  NavMesh::SetBakeFolder(dir);
  auto newRun = [&] {
    m_Engine.reset();
    Engine::ResetProcessState();
    NavMesh::ClearBakeCache();
    m_Engine = std::make_unique<Engine>();
  };
  auto pathRoundTheWall = [](NavMesh& nav) {
    std::vector<Vector3> corners;
    EXPECT_TRUE(nav.FindPath({-5, 0, -5}, {5, 0, -5}, NavMesh::AllAreas, corners));
    return corners;
  };
  newRun();
  const std::vector<Vector3> fresh = pathRoundTheWall(FloorWithWall());
  EXPECT_EQ(Eng().GetModule<NavMesh>().BuildCount(), 1);
  std::vector<fs::path> files;
  for (auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u) << "one tile kept, no half-written file left";

  newRun();
  NavMesh& kept = FloorWithWall();
  EXPECT_EQ(kept.BuildCount(), 0) << "taken from the folder";
  EXPECT_EQ(pathRoundTheWall(kept), fresh);

  // The wall 1 mm off, or a wider agent: other input, so baked, not taken.
  newRun();
  Box("Floor", Layers::Ground, {0, -0.5f, 0}, {20, 1, 20});
  Box("Wall", Layers::Wall, {0, 1.5f, -1.999f}, {1, 3, 16});
  ASSERT_TRUE(Eng().GetModule<NavMesh>().Bake());
  EXPECT_EQ(Eng().GetModule<NavMesh>().BuildCount(), 1);
  newRun();
  Box("Floor", Layers::Ground, {0, -0.5f, 0}, {20, 1, 20});
  Box("Wall", Layers::Wall, {0, 1.5f, -2}, {1, 3, 16});
  NavMeshBuildSettings wider;
  wider.agentRadius = 0.6f;
  ASSERT_TRUE(Eng().GetModule<NavMesh>().Bake(wider));
  EXPECT_EQ(Eng().GetModule<NavMesh>().BuildCount(), 1);

  // A file of another level under this level's name (a hash that collides) is not taken.
  // Nor is a damaged or cut-short one: each is baked over and the run plays on.
  const std::string good = [&] {
    std::ifstream in(files[0], std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  auto damaged = [&](size_t at, bool cut) {
    std::string bytes = good;
    if (cut) bytes.resize(at);
    else bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    std::ofstream(files[0], std::ios::binary | std::ios::trunc) << bytes;
  };
  struct Case {
    const char* what;
    size_t at;
    bool cut;
  } cases[] = {
      {"a flipped byte in the stored input (another level)", 40, false},
      {"a flipped byte in the tile", good.size() - 7, false},
      {"a file cut short", good.size() / 2, true},
      {"an empty file", 0, true},
  };
  for (const Case& c : cases) {
    damaged(c.at, c.cut);
    newRun();
    LogCapture log;
    NavMesh& nav = FloorWithWall();
    EXPECT_EQ(nav.BuildCount(), 1) << c.what;
    EXPECT_EQ(pathRoundTheWall(nav), fresh) << c.what;
    EXPECT_FALSE(log.Contains("Detour refused")) << c.what;
  }
  newRun();
  EXPECT_EQ(FloorWithWall().BuildCount(), 0) << "the bake over the damaged file is kept again";

  // A folder that cannot be made is said once, and the level still bakes.
  std::ofstream(dir / "blocked") << "a file where the folder should be";
  NavMesh::SetBakeFolder(dir / "blocked" / "tiles");
  newRun();
  LogCapture log;
  EXPECT_EQ(FloorWithWall().BuildCount(), 1);
  EXPECT_TRUE(log.Contains("cannot keep the baked navmesh")) << (log.Lines().empty() ? "" : log.Lines().back());
  NavMesh::SetBakeFolder({});
  fs::remove_all(dir);
}

}  // namespace

namespace {

TEST(NavBakeFileTest, AFolderKeepsItsNewestTilesOnly) {
  // A level whose geometry differs at every load writes a new tile each run: the folder
  // keeps the newest few and removes the rest.
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("qm-navkeep-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const NavBakeFile::Tile tile{{1, 2, 3, 4}, 1};
  const std::vector<unsigned char> key{9, 9};
  for (uint64_t i = 0; i < 5; ++i) {
    ASSERT_EQ(NavBakeFile::Write(NavBakeFile::PathFor(dir, i), key, tile, 3), "");
    fs::last_write_time(NavBakeFile::PathFor(dir, i), fs::file_time_type::clock::now() - std::chrono::hours(10 - i));
  }
  // The 4th and 5th writes each removed the oldest then.
  for (uint64_t i = 0; i < 5; ++i) EXPECT_EQ(fs::exists(NavBakeFile::PathFor(dir, i)), i >= 2) << i;
  ASSERT_EQ(NavBakeFile::Write(NavBakeFile::PathFor(dir, 7), key, tile, 3), "");
  size_t left = 0;
  for (auto& e : fs::directory_iterator(dir)) left += e.path().extension() == ".navtile";
  EXPECT_EQ(left, 3u);
  EXPECT_TRUE(fs::exists(NavBakeFile::PathFor(dir, 7))) << "the tile just written stays";
  auto read = NavBakeFile::Read(NavBakeFile::PathFor(dir, 7), key);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->data, tile.data);
  EXPECT_FALSE(NavBakeFile::Read(NavBakeFile::PathFor(dir, 7), {9, 8}).has_value()) << "another key";
  fs::remove_all(dir);
}

}  // namespace
