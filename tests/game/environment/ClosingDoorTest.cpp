// A sliding door closing from above onto a character standing under it: the door waits
// above the character instead of driving it through the floor, and closes once the way
// is clear. A character beside the door's path does not hold it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/environment/AutomaticDoor.h"
#include "support/CharacterWorld.h"

using namespace Quillmarch::Environment;
using engine::GameObject;
using engine::Vector3;

namespace {

class ClosingDoorTest : public qmtest::CharacterWorld {
 protected:
  // The course's door: 2.4 m tall, resting on the floor when shut, rising 2.6 m in 0.6 s.
  AutomaticDoor& MakeDoor() {
    auto* go = GameObject::Create("Door");
    go->GetTransform().SetPosition({0, 1.2f, 0});
    go->GetTransform().SetLocalScale({2.8f, 2.4f, 0.4f});
    go->AddComponent<engine::BoxCollider>();
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    auto* door = go->AddComponent<AutomaticDoor>();
    door->MoveDistance = 2.6f;
    door->MoveTime = 0.6f;
    door->OpenCloseInterval = 1.6f;
    return *door;
  }
  float DoorY(AutomaticDoor& d) { return d.GetTransform().Position().y; }
};

TEST_F(ClosingDoorTest, WaitsAboveACharacterUnderItThenCloses) {
  SpawnPlayer({0, 0, 3});
  AutomaticDoor& door = MakeDoor();
  Step(40, 0.02f);  // 0.8 s: open
  ASSERT_TRUE(door.IsOpen());
  m_Player->GetTransform().SetPosition({0, 0, 0});  // right under it
  Step(10, 0.02f);

  // The door's beat closes it at 1.6 s; two seconds under it.
  float lowest = Position().y;
  float lowestDoorBottom = 1e9f;
  for (int i = 0; i < 100; ++i) {
    Step(1, 0.02f);
    lowest = std::min(lowest, Position().y);
    lowestDoorBottom = std::min(lowestDoorBottom, DoorY(door) - 1.2f);
  }
  EXPECT_GT(lowest, -0.1f) << "pressed into the floor";
  EXPECT_NEAR(Position().z, 0.0f, 0.3f);
  EXPECT_LT(lowestDoorBottom, 2.5f) << "the door never began to close";
  EXPECT_GT(lowestDoorBottom, 1.4f) << "the door sank onto the character";
  EXPECT_TRUE(door.IsMoving());

  // Walks out; the door shuts behind.
  Stick(0, 1);
  Step(50, 0.02f);
  Stick(0, 0);
  EXPECT_GT(Position().z, 1.0f);
  bool shut = false;
  for (int i = 0; i < 60 && !shut; ++i) {
    Step(1, 0.02f);
    shut = DoorY(door) == 1.2f;
  }
  EXPECT_TRUE(shut);
  EXPECT_GT(Position().y, -0.1f);
}

TEST_F(ClosingDoorTest, ACharacterBesideItsPathDoesNotHoldIt) {
  // Standing against the door's face: touching it, but not under it.
  SpawnPlayer({0, 0, 0.2f + 0.42f + 0.01f});
  AutomaticDoor& door = MakeDoor();
  bool shut = false;
  for (int i = 0; i < 150 && !shut; ++i) {  // opens by 0.6 s, closes from 1.6 s to 2.2 s
    Step(1, 0.02f);
    shut = i > 60 && DoorY(door) == 1.2f;
  }
  EXPECT_TRUE(shut);
}

}  // namespace
