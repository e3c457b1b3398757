// The avoid course's conveyor: the sending rhythm, the legs to the hiding marker, markers
// followed while they move, and refusals that name the object.
#include <gtest/gtest.h>

#include "engine/io/LogCapture.h"
#include "engine/scene/GameObject.h"
#include "game/environment/avoid/ObstacleController.h"
#include "support/EngineFixture.h"

using namespace engine;
using Quillmarch::Environment::ObstacleController;

namespace {

class ObstacleControllerTest : public qmtest::EngineTest {
 protected:
  Transform* Marker(const char* name, Vector3 p) {
    auto* go = GameObject::Create(name);
    go->GetTransform().SetPosition(p);
    return &go->GetTransform();
  }
  // Entry at x=0, front at x=2, end at x=4, hiding point at y=-20; obstacles start parked.
  ObstacleController& Make(int obstacles, float start, float interval, float speed) {
    auto* go = GameObject::Create("Conveyor");
    go->SetActive(false);
    auto* c = go->AddComponent<ObstacleController>();
    c->startTime = start;
    c->obstacleInterval = interval;
    c->obstacleSpeed = speed;
    c->m_InitPos = Marker("Init", {0, 0, 0});
    c->m_FrontPos = Marker("Front", {2, 0, 0});
    c->m_EndPos = Marker("End", {4, 0, 0});
    c->m_HidePos = Marker("Hide", {4, -20, 0});
    for (int i = 0; i < obstacles; ++i) {
      Transform* t = Marker(("Wall" + std::to_string(i)).c_str(), {100, 0, 0});
      c->m_ObstacleList.emplace_back(t);
      walls.push_back(t);
    }
    go->SetActive(true);
    return *c;
  }
  std::vector<Transform*> walls;
};

TEST_F(ObstacleControllerTest, SendsInListOrderAtItsRhythmAndWrapsAround) {
  // Each send shows as a jump back to the entry marker.
  auto& c = Make(3, 0.5f, 1.0f, 1.0f);
  Step(1, 0.1f);  // start
  std::vector<std::pair<int, int>> sends;  // (frame, obstacle)
  std::vector<float> lastX(3, 100.0f);
  for (int f = 1; f <= 40; ++f) {
    Step(1, 0.1f);
    for (int i = 0; i < 3; ++i) {
      float x = walls[i]->Position().x;
      if (x < lastX[i] - 0.5f) sends.emplace_back(f, i);
      lastX[i] = x;
    }
  }
  // Sends at 0.5 s, 1.5 s, 2.5 s and 3.5 s of game time: the fourth is the first obstacle again.
  ASSERT_GE(sends.size(), 4u);
  EXPECT_EQ(sends[0].second, 0);
  EXPECT_EQ(sends[1].second, 1);
  EXPECT_EQ(sends[2].second, 2);
  EXPECT_EQ(sends[3].second, 0);
  EXPECT_NEAR(sends[1].first - sends[0].first, 10, 1);
  EXPECT_NEAR(sends[3].first - sends[2].first, 10, 1);
  EXPECT_EQ(c.m_ObstacleIndex, 1);
}

TEST_F(ObstacleControllerTest, AnObstacleSlidesFrontEndThenRestsAtTheHidingPoint) {
  Make(1, 0.0f, 100.0f, 10.0f);
  bool sawFront = false, sawEnd = false;
  for (int f = 0; f < 240; ++f) {
    Step(1, 1.0f / 60.0f);
    Vector3 p = walls[0]->Position();
    if (Vector3::Distance(p, {2, 0, 0}) < 0.01f) sawFront = true;
    if (Vector3::Distance(p, {4, 0, 0}) < 0.01f) sawEnd = sawFront;
    // Never faster than the speed allows, so never off the marker path.
    EXPECT_GE(p.x, -0.001f);
    EXPECT_LE(p.x, 4.001f);
  }
  EXPECT_TRUE(sawFront);
  EXPECT_TRUE(sawEnd);
  EXPECT_LT(Vector3::Distance(walls[0]->Position(), {4, -20, 0}), 0.01f);
  EXPECT_FLOAT_EQ(walls[0]->Rotation().w, 1.0f);  // only positions change
}

TEST_F(ObstacleControllerTest, AMarkerMovedDuringASlideIsFollowed) {
  auto& c = Make(1, 0.0f, 100.0f, 1.0f);
  Step(30, 1.0f / 60.0f);  // half-way to the front marker
  c.m_FrontPos->SetPosition({0, 0, 3});
  Step(400, 1.0f / 60.0f);
  // It went to the moved front marker before heading on to the end marker.
  Vector3 p = walls[0]->Position();
  EXPECT_GT(p.z, 0.0f);
  EXPECT_LT(Vector3::Distance(p, {4, 0, 0}), Vector3::Distance({0, 0, 3}, {4, 0, 0}));
}

TEST_F(ObstacleControllerTest, AnObstacleCalledBackBeforeHidingIsPulledByBothRoutines) {
  Make(1, 0.0f, 0.5f, 1.0f);  // 1 unit/s: the second send (at 0.5 s) comes long before the first arrives
  Step(36, 1.0f / 60.0f);
  EXPECT_LT(walls[0]->Position().x, 0.3f);  // put back at the entry marker
  float xBothPulling = walls[0]->Position().x;
  // Two routines each move it toward the front marker every frame: twice the speed.
  Step(6, 1.0f / 60.0f);
  EXPECT_NEAR(walls[0]->Position().x - xBothPulling, 2.0f * 6.0f / 60.0f, 0.02f);
}

TEST_F(ObstacleControllerTest, RefusesBadSettingsNamingTheObject) {
  struct Case {
    float interval;
    int obstacles;
    const char* message;
  };
  const Case cases[] = {
      {0.0f, 2, "obstacleInterval must be above 0"},
      {-1.0f, 2, "obstacleInterval must be above 0"},
      {1.0f, 0, "m_ObstacleList is empty"},
  };
  for (const Case& k : cases) {
    LogCapture log;
    walls.clear();
    auto& c = Make(k.obstacles, 0.0f, k.interval, 5.0f);
    Step(10, 0.1f);
    EXPECT_FALSE(c.IsRunning());
    EXPECT_TRUE(log.Contains("ObstacleController on 'Conveyor'")) << k.message;
    EXPECT_TRUE(log.Contains(k.message)) << k.message;
    for (Transform* w : walls) EXPECT_FLOAT_EQ(w->Position().x, 100.0f);
    Object::Destroy(&c.GetGameObject());
    Step(1);
  }
}

}  // namespace
