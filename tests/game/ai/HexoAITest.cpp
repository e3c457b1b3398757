// The hexagon-arena bot on the real template: the axis it takes for each state of its
// four probes, how long a probe keeps its floor after a leave report, its walk from idle
// through the direction states, the physics step in which it changes direction, the
// facing of its model, and a walk on a real strip of floor that keeps to the strip at any
// frame rate.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/io/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneLoader.h"
#include "engine/time/Clock.h"
#include "game/ai/HexoAIController.h"
#include "game/character/ColliderCheck.h"
#include "support/GameFixture.h"

using namespace engine;
using namespace Quillmarch::AI;
using Dir = HexoGroundState::MoveDir;

namespace {

const char* Name(Dir d) {
  switch (d) {
    case Dir::Idle: return "idle";
    case Dir::Front: return "front";
    case Dir::Back: return "back";
    case Dir::Left: return "left";
    case Dir::Right: return "right";
  }
  return "?";
}

class HexoAITest : public qmtest::GameTest {
 protected:
  // The bot steers in the physics step: one frame of one step each.
  static constexpr float kFrame = Clock::kDefaultFixedStep;

  void SetUp() override {
    GameTest::SetUp();
    Random::SeedGlobal(11);
    GameObject* go = Instantiate("Characters/HexoBot");
    ASSERT_NE(go, nullptr);
    bot = go->GetComponent<HexoAIController>();
    ASSERT_NE(bot, nullptr);
    bot->rb()->SetUseGravity(false);  // nothing under it: the probes are set by hand
    Step(1, kFrame);                   // started: the probes' listeners are in place
    Ground(true);
  }
  /// The ground probe on a tile (a stay report) or off it (a leave report).
  void Ground(bool onFloor) {
    auto* probe = bot->GetTransform().Find("CharacterModel")->GetGameObject().GetComponent<ColliderCheck>();
    if (onFloor) probe->onTrigger.Invoke();
    else probe->onExit.Invoke();
  }
  ColliderCheck* Probe(const std::string& name) {
    return bot->GetTransform().Find("ColliderCheck/" + name)->GetGameObject().GetComponent<ColliderCheck>();
  }
  /// Reports the probes as the physics step would: a stay where there is floor, a leave
  /// where there is none. A side whose floor is gone reads open for floorLossTime more.
  void Report(bool front, bool left, bool right, bool back) {
    const std::map<std::string, bool> open = {{"FrontCheck", front}, {"LeftCheck", left}, {"RightCheck", right}, {"BackCheck", back}};
    for (auto& [name, on] : open) {
      if (on) Probe(name)->onTrigger.Invoke();
      else Probe(name)->onExit.Invoke();
    }
  }
  /// Floor under the open sides only, the lost ones gone for longer than floorLossTime.
  void Probes(bool front, bool left, bool right, bool back) {
    Report(front, left, right, back);
    Wait(bot->floorLossTime + 0.02f);
  }
  void Wait(float seconds) { Step(static_cast<int>(std::lround(seconds / kFrame)), kFrame); }
  HexoAIState* Current() { return bot->StateMachine().CurrentState; }
  Vector3 Velocity() { return bot->rb()->Velocity(); }

  HexoAIController* bot = nullptr;
};

TEST_F(HexoAITest, TheDrawnSideIsKeptWhenItHasFloorElseTheFirstOpenOfFrontLeftRightBack) {
  struct Row {
    bool front, left, right, back;
    Dir drawn, taken;
  };
  const std::vector<Row> rows = {
      {true, true, true, true, Dir::Back, Dir::Back},
      {true, true, true, true, Dir::Left, Dir::Left},
      {false, true, true, true, Dir::Front, Dir::Left},
      {false, false, true, true, Dir::Front, Dir::Right},
      {false, false, false, true, Dir::Left, Dir::Back},
      {true, false, false, false, Dir::Back, Dir::Front},
      {false, false, true, false, Dir::Back, Dir::Right},
      {true, true, false, false, Dir::Right, Dir::Front},
      {false, false, false, false, Dir::Right, Dir::Idle},
      {true, true, true, true, Dir::Idle, Dir::Front},  // no side drawn: the first open one
  };
  HexoGroundState& ground = bot->groundState();
  for (const Row& r : rows) {
    Probes(r.front, r.left, r.right, r.back);
    SCOPED_TRACE(std::string("drawn ") + Name(r.drawn) + ", open " + (r.front ? "F" : "") + (r.left ? "L" : "") +
                 (r.right ? "R" : "") + (r.back ? "B" : ""));
    EXPECT_EQ(ground.CheckAndRandomMoveDir(r.drawn), r.taken);
  }
  EXPECT_FALSE(ground.CheckMove(Dir::Idle));
}

TEST_F(HexoAITest, AProbeKeepsItsFloorThroughABriefLeaveAndDropsItOnceTheLossLasts) {
  // Front drawn, left always open: the front probe's reports decide between front and
  // the fallback left. 'S' is a stay report (floor), 'L' a leave report (any collider
  // leaving), each followed by a wait in seconds.
  struct Event {
    char report;
    float then;
  };
  struct Row {
    const char* what;
    std::vector<Event> events;
    Dir taken;
  };
  ASSERT_FLOAT_EQ(bot->floorLossTime, 0.1f);
  const std::vector<Row> rows = {
      {"on a tile", {{'S', 0.5f}}, Dir::Front},
      {"left one tile this instant", {{'S', 0.0f}, {'L', 0.0f}}, Dir::Front},
      {"between two tiles' reports", {{'S', 0.0f}, {'L', 0.05f}}, Dir::Front},
      {"past the last tile", {{'S', 0.0f}, {'L', 0.15f}}, Dir::Left},
      {"onto the next tile", {{'S', 0.0f}, {'L', 0.05f}, {'S', 0.5f}}, Dir::Front},
      {"two colliders left in one step", {{'S', 0.0f}, {'L', 0.0f}, {'L', 0.05f}}, Dir::Front},
      {"next tile, then past it", {{'S', 0.0f}, {'L', 0.05f}, {'S', 0.0f}, {'L', 0.15f}}, Dir::Left},
      {"a leave long after the last stay", {{'S', 0.3f}, {'L', 0.0f}}, Dir::Left},
  };
  EXPECT_EQ(bot->groundState().CheckAndRandomMoveDir(Dir::Back), Dir::Idle) << "no probe has touched floor yet";
  HexoGroundState& ground = bot->groundState();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Probes(false, true, false, false);  // front gone for a while, left open
    ASSERT_EQ(ground.CheckAndRandomMoveDir(Dir::Front), Dir::Left);
    auto* front = Probe("FrontCheck");
    for (const Event& e : r.events) {
      if (e.report == 'S') front->onTrigger.Invoke();
      else front->onExit.Invoke();
      Wait(e.then);
    }
    EXPECT_EQ(ground.CheckAndRandomMoveDir(Dir::Front), r.taken);
  }
}

TEST_F(HexoAITest, EachSideIsDrawnAboutAQuarterOfTheTimeAndABlockedDrawFallsToFront) {
  HexoGroundState& ground = bot->groundState();
  std::map<Dir, int> seen;
  Probes(true, true, true, true);
  for (int i = 0; i < 2000; ++i) ++seen[ground.RandomNext()];
  for (Dir d : {Dir::Front, Dir::Left, Dir::Right, Dir::Back}) {
    EXPECT_GT(seen[d], 420) << Name(d);
    EXPECT_LT(seen[d], 580) << Name(d);
  }
  seen.clear();
  Probes(true, false, true, true);  // left drawn a quarter of the time and taken as front
  for (int i = 0; i < 2000; ++i) ++seen[ground.RandomNext()];
  EXPECT_EQ(seen[Dir::Left], 0);
  EXPECT_GT(seen[Dir::Front], 900);
}

TEST_F(HexoAITest, IdleFourSecondsThenFrontAndANewSideOnceFrontsFloorIsGone) {
  Report(false, false, false, false);  // no floor yet
  Step(1, kFrame);
  ASSERT_EQ(Current(), &bot->idleState());
  Step(static_cast<int>(3.9f / kFrame), kFrame);
  EXPECT_EQ(Current(), &bot->idleState());
  Report(true, false, false, false);
  Step(12, kFrame);
  ASSERT_EQ(Current(), &bot->frontMoveState()) << "front after 4 s";
  Step(1, kFrame);
  EXPECT_NEAR(Velocity().x, -4.0f, 1e-3f);
  EXPECT_NEAR(Velocity().z, 0.0f, 1e-3f);
  const float runFor = bot->frontMoveState().m_MoveTime;
  EXPECT_TRUE(runFor == 2.0f || runFor == 3.0f || runFor == 4.0f) << runFor;

  // Front loses its floor, only right has one: front goes on until the loss has lasted
  // floorLossTime, then right in that step, which still goes front. (The physics step
  // reports a stay every step the probe is on a tile: the last one comes just before.)
  Report(true, false, false, false);
  Report(false, false, true, false);
  const int graceFrames = static_cast<int>(bot->floorLossTime / kFrame);
  Step(graceFrames - 1, kFrame);
  EXPECT_EQ(Current(), &bot->frontMoveState()) << "a brief loss is not a lost floor";
  int frames = 0;
  while (Current() == &bot->frontMoveState() && frames < 5) {
    Step(1, kFrame);
    ++frames;
  }
  EXPECT_EQ(Current(), &bot->rightMoveState());
  EXPECT_LE(frames, 3) << "right within a step or two of floorLossTime";
  EXPECT_NEAR(Velocity().x, -4.0f, 1e-3f);
  Step(1, kFrame);
  EXPECT_NEAR(Velocity().x, 0.0f, 1e-3f);
  EXPECT_NEAR(Velocity().z, 4.0f, 1e-3f);
}

TEST_F(HexoAITest, ADirectionEndsWithItsTimerAndNoFloorAnywhereKeepsPushingFront) {
  Probes(true, true, true, true);
  Step(static_cast<int>(4.1f / kFrame), kFrame);
  ASSERT_EQ(Current(), &bot->frontMoveState());
  // Runs of 2, 3 or 4 s: within 4.1 s of walking the bot has taken a new side at least once.
  HexoAIState* first = Current();
  const float left = bot->frontMoveState().m_StateTimer;
  Step(static_cast<int>((left + 0.05f) / kFrame), kFrame);
  EXPECT_TRUE(Current() != first || bot->frontMoveState().m_StateTimer > left) << "a fresh visit after the timer ran out";

  Probes(false, false, false, false);  // gone for good
  for (int i = 0; i < 5; ++i) {
    Step(1, kFrame);
    EXPECT_EQ(Current(), &bot->frontMoveState());
    EXPECT_NEAR(Velocity().x, -4.0f, 1e-3f);
  }
}

TEST_F(HexoAITest, InTheAirTheBotDropsStraightDownAndWalksOnOnceItLands) {
  Probes(true, true, true, true);
  Step(static_cast<int>(4.1f / kFrame), kFrame);
  ASSERT_EQ(Current(), &bot->frontMoveState());
  // Through a hole: no floor under it or on any side.
  Ground(false);
  Probes(false, false, false, false);
  EXPECT_FALSE(bot->isGrounded());
  bot->rb()->SetVelocity({-4, -3, 0});
  Step(1, kFrame);
  EXPECT_NEAR(Velocity().x, 0.0f, 1e-3f) << "no walking in the air";
  EXPECT_NEAR(Velocity().z, 0.0f, 1e-3f);
  EXPECT_NEAR(Velocity().y, -3.0f, 1e-3f) << "the fall is the body's own";
  const HexoAIState* falling = Current();
  Step(30, kFrame);
  EXPECT_EQ(Current(), falling) << "no new side is drawn while falling";
  // On the floor below, only right open: it walks right.
  Ground(true);
  Report(false, false, true, false);
  Step(2, kFrame);
  EXPECT_EQ(Current(), &bot->rightMoveState());
  EXPECT_NEAR(Velocity().z, 4.0f, 1e-3f);
}

TEST_F(HexoAITest, TheModelFacesTheWalkAndKeepsItsFacingWhenStillOrFalling) {
  Transform* model = bot->modelPos.Get();
  ASSERT_NE(model, nullptr);
  ASSERT_NE(model, &bot->GetTransform()) << "the body (and its probes) never turns";
  struct Row {
    Vector3 velocity;
    Vector3 facing;  // the model's forward afterwards
  };
  const std::vector<Row> rows = {
      {{-4, 0, 0}, {-1, 0, 0}},
      {{0, 0, 4}, {0, 0, 1}},
      {{0.05f, 0, 0.05f}, {0, 0, 1}},  // too slow to turn
      {{0, -6, 0}, {0, 0, 1}},         // straight down
      {{3, -2, 0}, {1, 0, 0}},         // falling while walking back: flat part only
  };
  for (const Row& r : rows) {
    bot->rb()->SetVelocity(r.velocity);
    bot->UpdateModelDirection();
    EXPECT_LT(Vector3::Distance(model->Forward(), r.facing), 1e-3f) << r.velocity.x << "," << r.velocity.y << "," << r.velocity.z;
  }
  EXPECT_LT(Vector3::Distance(bot->GetTransform().Forward(), {0, 0, 1}), 1e-3f);
}

// A strip of floor 1 m wide and 12 m long along the x axis: the side probes find nothing,
// so the bot walks front and back and must turn at each end before it walks off. A slow
// frame runs several physics steps; the bot looks at its probes in each, so it keeps to
// the strip at 60 frames a second as at 5 (a browser drawing on the CPU).
TEST_F(HexoAITest, OnAStripTheBotTurnsAtTheEndsAtAnyFrameRate) {
  Object::Destroy(&bot->GetGameObject());  // the fixture's floating bot stays out of the way
  Step(1, kFrame);
  for (float frame : {1.0f / 60.0f, 0.1f, 0.16f}) {
    SCOPED_TRACE(frame);
    GameObject* strip = GameObject::Create("Strip");
    strip->SetTag("Ground");
    strip->SetLayer(Layers::Ground);
    strip->GetTransform().SetPosition({0, -0.25f, 0});
    strip->AddComponent<BoxCollider>()->SetSize({12, 0.5f, 1});
    GameObject* go = Instantiate("Characters/HexoBot");
    ASSERT_NE(go, nullptr);
    go->GetTransform().SetPosition({0, 0.05f, 0});
    auto* walker = go->GetComponent<HexoAIController>();
    float minX = 0, maxX = 0, lowest = 0;
    for (float t = 0; t < 40.0f; t += frame) {
      Step(1, frame);
      const Vector3 at = go->GetTransform().Position();
      minX = std::min(minX, at.x);
      maxX = std::max(maxX, at.x);
      lowest = std::min(lowest, at.y);
    }
    EXPECT_GT(lowest, -0.5f) << "walked off the strip (x from " << minX << " to " << maxX << ")";
    EXPECT_LT(minX, -3.0f) << "walks the strip, not on the spot";
    EXPECT_NE(walker->StateMachine().CurrentState, &walker->idleState());
    Object::Destroy(go);
    Object::Destroy(strip);
    Step(1, kFrame);
  }
}

}  // namespace
