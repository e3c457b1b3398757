// Automatic doors on their beat, the avoid markers' way-points, and crumbling tiles.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/environment/AutomaticDoor.h"
#include "game/environment/AvoidObstacle.h"
#include "game/environment/FallBlock.h"
#include "support/EngineFixture.h"

using namespace Quillmarch::Environment;
using engine::GameObject;
using engine::Vector3;

namespace {
class DoorTileTest : public qmtest::EngineTest {};
}  // namespace

// Steps the clock by hand and samples the door's height, then checks that a stopped clock freezes
// it partway through a movement.
TEST_F(DoorTileTest, DoorRisesRestsAndSinksOnItsBeat) {
  auto* door = GameObject::Create("Door")->AddComponent<AutomaticDoor>();
  const float dt = 0.05f;
  // Height at the end of each 0.25 s, over two cycles of the defaults.
  const std::vector<float> expected = {0.5f, 1, 1, 1, 0.5f, 0, 0, 0, 0.5f, 1, 1, 1, 0.5f, 0, 0, 0};
  std::vector<float> seen;
  for (size_t i = 0; i < expected.size(); ++i) {
    // Five steps of 0.05 s make one 0.25 s sample, so entry i of both lists belongs to time (i +
    // 1) * 0.25 s.
    Step(5, dt);
    seen.push_back(door->GetTransform().Position().y);
  }
  // The door covers 0.5 in a 0.25 s sample, about 0.1 per step, so the 0.11 tolerance forgives a
  // lag of one step but not of two.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 0.11f) << "at " << (i + 1) * 0.25f << " s";

  // A paused clock holds the beat and the movement.
  Step(5, dt);
  // The sixteen samples took 4 s and the extra steps 0.25 s more, so the clock stops halfway
  // through the third rise. A door at rest would hold its height even if the pause did nothing.
  engine::Engine::Current().GetClock().SetTimeScale(0.0f);
  Step(1, dt);  // the movement shows the step it had already counted
  const float y = door->GetTransform().Position().y;
  Step(40, dt);
  EXPECT_EQ(door->GetTransform().Position().y, y);
}

TEST_F(DoorTileTest, DoorWithNoDistanceNeverMovesButCountsAsOpen) {
  auto* go = GameObject::Create("Door");
  // A start away from the origin on each axis shows up a door that writes an absolute height
  // instead of an offset from where it was placed.
  go->GetTransform().SetPosition({1, 2, 3});
  auto* door = go->AddComponent<AutomaticDoor>();
  door->MoveDistance = 0.0f;
  Step(40, 0.02f);  // 0.8 s: one movement done, the next toggle not yet due
  // The open state follows the beat, not the height, so it changes even though the movement covers
  // no distance.
  EXPECT_TRUE(door->IsOpen());
  EXPECT_EQ(go->GetTransform().Position(), Vector3(1, 2, 3));
}

TEST_F(DoorTileTest, AvoidObstacleListsItsChildrenInOrder) {
  GameObject* wall = GameObject::Create("Wall");
  wall->SetActive(false);
  for (const char* n : {"A", "B", "C"}) GameObject::Create(n)->GetTransform().SetParent(&wall->GetTransform());
  auto* obstacle = wall->AddComponent<AvoidObstacle>();
  // No step runs between this and the checks, so the list has to be complete as soon as the wall
  // is switched on.
  wall->SetActive(true);
  ASSERT_EQ(obstacle->posList.size(), 3u);
  EXPECT_EQ(obstacle->posList[0]->Name(), "A");
  EXPECT_EQ(obstacle->posList[2]->Name(), "C");
}

namespace {
// A crumbling tile resting in place, with three worn looks, and bodies dropped on it.
class FallTileTest : public qmtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    WriteAsset("Materials/W0.json", R"({"color":"#000000"})");
    WriteAsset("Materials/W1.json", R"({"color":"#111111"})");
    WriteAsset("Materials/W2.json", R"({"color":"#222222"})");
    // Written before the tile is switched on, as the block takes its looks from this config. Three
    // materials give the starting destroyCount of 3.
    WriteAsset("FallTraps/Tile.json", R"({"trapMaterials":["Materials/W0","Materials/W1","Materials/W2"],"destroyTime":2,"canBeDestroy":true})");
    m_Tile = GameObject::Create("Tile");
    m_Tile->SetActive(false);
    m_Tile->AddComponent<engine::BoxCollider>()->SetSize({2, 0.5f, 2});
    m_Tile->AddComponent<engine::MeshRenderer>()->SetMesh("Box");
    auto* rb = m_Tile->AddComponent<engine::Rigidbody>();
    rb->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    m_Block = m_Tile->AddComponent<FallBlock>();
    m_Block->trapConfigPath = "FallTraps/Tile";
    m_Tile->SetActive(true);
  }
  // Drops one tagged body on the tile and removes it again. Its underside starts at 1.25 and the
  // tile's top is at 0.25, so at 5 m/s it lands after about 0.2 s, halfway through the 20 steps.
  // The last step lets the removal take effect, so that the next lander makes a new contact.
  void Land(const char* tag) {
    GameObject* b = GameObject::Create(std::string("Lander") + tag);
    b->SetTag(tag);
    b->GetTransform().SetPosition({0, 1.5f, 0});
    b->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    b->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    b->GetComponent<engine::Rigidbody>()->SetVelocity({0, -5, 0});
    Step(20, 0.02f);
    engine::Object::Destroy(b);
    Step(1, 0.02f);
  }
  std::string Look() { return m_Tile->GetComponent<engine::MeshRenderer>()->SharedMaterial()->name; }
  GameObject* m_Tile = nullptr;
  FallBlock* m_Block = nullptr;
};
}  // namespace

TEST_F(FallTileTest, BotsWearItThroughItsLooksThenItDrops) {
  ASSERT_EQ(m_Block->destroyCount, 3);
  Land("Player");
  EXPECT_EQ(m_Block->destroyCount, 3) << "the player does not wear it";
  // The looks are shown from last to first while the count runs down from 3: the first three
  // landings show W2, W1 and W0, and the fourth releases the tile.
  const std::vector<std::string> looks = {"Materials/W2", "Materials/W1", "Materials/W0"};
  for (const auto& look : looks) {
    Land("Character");
    EXPECT_EQ(Look(), look);
  }
  EXPECT_EQ(m_Tile->GetComponent<engine::Rigidbody>()->Constraints(), engine::RigidbodyConstraints::FreezeAll);
  Land("Character");
  EXPECT_EQ(m_Tile->GetComponent<engine::Rigidbody>()->Constraints(), engine::RigidbodyConstraints::None);
  // This reference turns false once the tile is destroyed, which the plain pointer m_Tile cannot
  // show.
  engine::Ref<GameObject> tile = m_Tile;
  Step(260, 0.02f);
  EXPECT_FALSE(tile) << "removed 5 s after the release";
}
