// Peas of the gold-rush arenas: collection by the player only, the shared spin clock
// that turns only the peas on screen, the magnet, and the hazard block.
#include <gtest/gtest.h>

#include "engine/arch/EventBus.h"
#include "engine/io/LogCapture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/character/NeoColliderCheck.h"
#include "game/core/Events.h"
#include "game/environment/pacman/Pea.h"
#include "game/environment/pacman/PeaAttractor.h"
#include "game/environment/pacman/RotatingManager.h"
#include "game/environment/pacman/VisibleMonitor.h"
#include "game/flow/GoldRushSceneController.h"
#include "game/flow/Pea_GameOverCheck.h"
#include "support/GameFixture.h"

using namespace Quillmarch;
using namespace Quillmarch::Environment;
using engine::GameObject;
using engine::Vector3;

namespace {

// Steps a small physics scene to check how peas are collected, turned, pulled and kept apart from
// the hazard block. SetUp puts one RotatingManager on a parent object, MakePea hangs peas under
// it, and tests compare a pea's angle with that clock's currentRotation. Walker supplies the
// moving bodies that touch triggers. A collected pea reports its value over the global event bus,
// where the fixture sums it in m_Count, so each test must step frames before it reads a result.
class PeaTest : public qmtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    m_Clock = GameObject::Create("Peas")->AddComponent<RotatingManager>();
    // The sum takes each event's value, not the number of events: one pea worth 5 gives 5, and
    // collecting it twice would give 10.
    m_Counted = engine::EventBus::Global().Register<PacMan_AddGameTriggerCountEvent>([this](auto& e) { m_Count += e.count; });
  }
  void TearDown() override {
    // The bus is global and the handler captures this fixture, so the handler has to go before the
    // fixture does.
    m_Counted.UnRegister();
    GameTest::TearDown();
  }
  Pea* MakePea(const char* name, Vector3 at, int count, bool renderer = true) {
    GameObject* go = GameObject::Create(name);
    // Kept inactive until the renderer, monitor, trigger and count are in place, so nothing that
    // runs on activation meets a half-built pea or reads the wrong count.
    go->SetActive(false);
    go->GetTransform().SetParent(&m_Clock->GetTransform());
    go->GetTransform().SetPosition(at);
    if (renderer) go->AddComponent<engine::MeshRenderer>()->SetMesh("Sphere");
    go->AddComponent<VisibleMonitor>();
    auto* col = go->AddComponent<engine::SphereCollider>();
    col->SetRadius(0.4f);
    col->SetIsTrigger(true);
    auto* pea = go->AddComponent<Pea>();
    pea->count = count;
    go->SetActive(true);
    return pea;
  }
  /// A body that walks along +x through whatever is in its way.
  GameObject* Walker(const char* name, const char* tag, Vector3 from) {
    GameObject* go = GameObject::Create(name);
    go->SetTag(tag);
    go->GetTransform().SetPosition(from);
    go->AddComponent<engine::SphereCollider>()->SetRadius(0.4f);
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    // At 4 units/s, 60 steps of 0.02 s cover 4.8 units: a walker from x = -2 ends at 2.8, having
    // passed through a pea at the origin. Without gravity it keeps its height on the way.
    rb->SetVelocity({4, 0, 0});
    return go;
  }
  float Yaw(Pea* p) {
    // Brings a negative angle into the clock's range, so -90 reads as 270 and can be compared with
    // currentRotation.
    float y = p->GetTransform().EulerAngles().y;
    return y < 0 ? y + 360.0f : y;
  }

  RotatingManager* m_Clock = nullptr;
  engine::Unregistration m_Counted;
  int m_Count = 0;
};

}  // namespace

TEST_F(PeaTest, OnlyThePlayerCollectsAPeaOnceForItsValue) {
  Pea* pea = MakePea("Pea", {0, 0, 0}, 5);
  Walker("Bot", "Character", {-2, 0, 0});
  Step(60, 0.02f);
  EXPECT_TRUE(pea->GetGameObject().ActiveSelf()) << "a bot walks through";
  EXPECT_EQ(m_Count, 0);

  // The bot is at x = 2.8 by now and moves on at the same speed, so it neither touches the pea nor
  // gets in the player's way.
  Walker("Player", "Player", {-2, 0, 0});
  Step(60, 0.02f);
  EXPECT_FALSE(pea->GetGameObject().ActiveSelf());
  EXPECT_EQ(m_Count, 5);
  EXPECT_EQ(m_Clock->currentRotation.CallbackCount(), 0u) << "a collected pea leaves the clock";
}

TEST_F(PeaTest, LooksUpItsMaterialByValueAndWarnsWithoutARenderer) {
  // Placed at z = 5, off the line the player walks later, so the final count of 1 comes from the
  // bare pea alone.
  Pea* two = MakePea("Two", {0, 0, 5}, 2);
  ASSERT_NE(two->GetComponent<engine::MeshRenderer>()->SharedMaterial(), nullptr);
  EXPECT_EQ(two->GetComponent<engine::MeshRenderer>()->SharedMaterial()->name, "PeaLevel/level_2");
  // Capturing starts before the pea is made, because the warning is logged while MakePea runs.
  engine::LogCapture cap;
  Pea* bare = MakePea("Bare", {0, 0, 0}, 1, false);
  EXPECT_TRUE(cap.Contains("Pea \"Bare\": no mesh renderer"));
  Walker("Player", "Player", {-2, 0, 0});
  Step(60, 0.02f);
  EXPECT_EQ(m_Count, 1) << "still collected";
  EXPECT_FALSE(bare->GetGameObject().ActiveSelf());
}

TEST_F(PeaTest, PeasSpinInStepOnlyWhileOnScreen) {
  auto* cam = GameObject::Create("Cam")->AddComponent<engine::Camera>();  // looks along +z
  Pea* seen = MakePea("Seen", {0, 0, 10}, 1);
  Pea* hidden = MakePea("Hidden", {0, 0, -10}, 1);
  Pea* seenToo = MakePea("SeenToo", {2, 0, 10}, 1);
  m_Clock->rotationSpeed = 90.0f;
  Step(30, 1.0f / 60.0f);  // 45 degrees
  // Compared with the clock itself rather than a fixed 45, so the check does not depend on the
  // frame in which the clock began to turn.
  EXPECT_NEAR(Yaw(seen), m_Clock->currentRotation.Value(), 0.01f);
  EXPECT_NEAR(Yaw(seenToo), Yaw(seen), 0.01f);
  EXPECT_NEAR(Yaw(hidden), 0.0f, 0.01f) << "off screen it keeps its old angle";

  // Facing the other way swaps the two groups: the pea at z = -10 comes into view and those at z =
  // 10 leave it.
  cam->GetTransform().SetEulerAngles({0, 180, 0});
  // Two frames move the clock by only 3 degrees, so the hidden pea has to jump by the whole angle
  // it missed, about 48 degrees.
  Step(2, 1.0f / 60.0f);
  EXPECT_NEAR(Yaw(hidden), m_Clock->currentRotation.Value(), 0.01f) << "seen again, it snaps to the shared angle";
  const float frozen = Yaw(seen);
  // Ten more frames would add 15 degrees to a pea that still followed the clock.
  Step(10, 1.0f / 60.0f);
  EXPECT_NEAR(Yaw(seen), frozen, 0.01f);
}

TEST_F(PeaTest, OnlyTheModelSpinsAndACoinOnItsEdgeStaysOnIt) {
  // The levels' peas: trigger and value on the pea, the model on a child. The trigger must
  // keep still (a turning one is re-placed in the physics every step), and a coin stood on
  // its edge spins about the vertical without falling flat.
  GameObject::Create("Cam")->AddComponent<engine::Camera>();  // looks along +z
  GameObject* go = GameObject::Create("Coin");
  go->SetActive(false);
  go->GetTransform().SetParent(&m_Clock->GetTransform());
  go->GetTransform().SetPosition({0, 0, 10});
  GameObject* model = GameObject::Create("Model");
  model->GetTransform().SetParent(&go->GetTransform(), false);
  model->GetTransform().SetLocalEulerAngles({90, 0, 0});
  model->AddComponent<engine::MeshRenderer>()->SetMesh("Hexagon");
  // The monitor sits beside the renderer on the child, while the Pea is on the parent, so the pea
  // has to work with a monitor that is not on its own object.
  model->AddComponent<VisibleMonitor>();
  auto* col = go->AddComponent<engine::SphereCollider>();
  col->SetRadius(0.4f);
  col->SetIsTrigger(true);
  Pea* coin = go->AddComponent<Pea>();
  coin->count = 5;
  go->SetActive(true);
  m_Clock->rotationSpeed = 90.0f;
  Step(30, 1.0f / 60.0f);
  const float spun = m_Clock->currentRotation.Value();
  // At an angle of 0 the checks below would hold even if nothing turned.
  ASSERT_GT(spun, 10.0f);
  EXPECT_NEAR(engine::Quaternion::Angle(coin->GetTransform().Rotation(), engine::Quaternion::Identity()), 0.0f, 1e-3f)
      << "the trigger does not turn";
  const Vector3 face = model->GetTransform().Rotation() * Vector3::Up();  // the coin's face normal
  EXPECT_NEAR(face.y, 0.0f, 1e-3f) << "still on its edge";
  // The tilt is applied first and the yaw second. In the opposite order the yaw would leave Up
  // unchanged, and the face would stay at (0, 0, 1) whatever the angle.
  const Vector3 expected = engine::Quaternion::Euler(0, spun, 0) * (engine::Quaternion::Euler(90, 0, 0) * Vector3::Up());
  EXPECT_NEAR(Vector3::Distance(face, expected), 0.0f, 1e-3f) << "turned by the clock's angle about the vertical";

  Walker("Player", "Player", {-2, 0, 10});
  Step(60, 0.02f);
  EXPECT_EQ(m_Count, 5) << "collected through the pea's own trigger";
}

TEST_F(PeaTest, ClockWrapsPast360AndTellsBothValues) {
  m_Clock->rotationSpeed = 250.0f;
  m_Clock->currentRotation.SetValueWithoutEvent(359.0f);
  std::vector<float> heard;
  auto u = m_Clock->currentRotation.Register([&](const float& v) { heard.push_back(v); });
  Step(1, 0.01f);  // + 2.5 degrees
  // One step sends two events, first the raw sum 359 + 2.5 = 361.5, then the wrapped 1.5.
  // Listeners must therefore cope with a value above 360, and the remainder is kept instead of
  // restarting at 0.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_NEAR(heard[0], 361.5f, 1e-3f);
  EXPECT_NEAR(heard[1], 1.5f, 1e-3f);
  EXPECT_NEAR(m_Clock->currentRotation.Value(), 1.5f, 1e-3f);
  // The callback holds a reference to the local list, so it must not stay registered after the
  // test returns.
  u.UnRegister();
}

TEST_F(PeaTest, MagnetPullsPeasWithinItsRadiusWhileOn) {
  auto* magnet = GameObject::Create("Magnet")->AddComponent<PacMan::PeaAttractor>();
  Pea* near = MakePea("Near", {2, 0, 0}, 1);
  Pea* far = MakePea("Far", {3.5f, 0, 0}, 1);  // its collider reaches 3.1 at the closest
  // Half a second at 4 units/s would bring the near pea all the way in if the magnet were on.
  Step(10, 0.05f);
  EXPECT_EQ(near->GetTransform().Position().x, 2.0f) << "off by default";

  magnet->open = true;
  Step(5, 0.05f);  // 0.25 s at 4 units/s
  EXPECT_NEAR(near->GetTransform().Position().x, 1.0f, 0.06f);
  // Another 0.3 s allows 1.2 units of travel with only about 1 left, so an unclamped move would
  // end near x = -0.2.
  Step(6, 0.05f);
  EXPECT_EQ(near->GetTransform().Position(), Vector3(0, 0, 0)) << "never past the magnet";
  EXPECT_EQ(far->GetTransform().Position().x, 3.5f);
}

TEST_F(PeaTest, HazardBlockEliminatesThePlayerOnly) {
  auto* level = GameObject::Create("Level")->AddComponent<PacMan::GoldRushSceneController>();
  GameObject* block = GameObject::Create("Hazard");
  auto* col = block->AddComponent<engine::SphereCollider>();
  col->SetRadius(0.5f);
  col->SetIsTrigger(true);
  // Both tags pass this filter, so the bot is recorded too. What spares it is that the level is
  // told about the player only.
  block->AddComponent<NeoColliderCheck>()->checkTags = {"Player", "Character"};
  auto* check = block->AddComponent<Pea_GameOverCheck>();
  Walker("Bot", "Character", {-2, 0, 0});
  Step(60, 0.02f);
  EXPECT_EQ(check->PassOrder(), std::vector<std::string>{"Bot"});
  EXPECT_FALSE(level->triggered);

  Walker("Player", "Player", {-2, 0, 0});
  Step(60, 0.02f);
  EXPECT_EQ(check->PassOrder(), (std::vector<std::string>{"Bot", "Player"}));
  EXPECT_TRUE(level->triggered) << "the scene's controller was found and told";
}
