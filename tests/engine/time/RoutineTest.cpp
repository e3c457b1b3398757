#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Host : public Component {};

class RoutineTest : public qmtest::EngineTest {};

Routine WaitGame(float s, bool& done) {
  co_await WaitForSeconds(s);
  done = true;
}
Routine WaitReal(float s, bool& done) {
  co_await WaitForSecondsRealtime(s);
  done = true;
}

TEST_F(RoutineTest, GameTimeWaitsHoldWhilePausedRealTimeWaitsGoOn) {
  Host* h = GameObject::Create("H")->AddComponent<Host>();
  bool game = false, real = false;
  h->StartCoroutine(WaitGame(1.0f, game));
  h->StartCoroutine(WaitReal(1.0f, real));
  Eng().GetClock().SetTimeScale(0.0f);
  Step(70);  // ~1.17 s of real time
  EXPECT_TRUE(real);
  EXPECT_FALSE(game);
  Eng().GetClock().SetTimeScale(1.0f);
  Step(61);
  EXPECT_TRUE(game);
}

Routine Counter(std::vector<int>& out) {
  out.push_back(1);
  co_await NextFrame();
  out.push_back(2);
  co_await NextFrame();
  out.push_back(3);
}
Routine Parent(std::vector<int>& out) {
  co_await Counter(out);
  out.push_back(4);
}

TEST_F(RoutineTest, RunsToFirstWaitAtOnceAndAwaitsChildren) {
  Host* h = GameObject::Create("H")->AddComponent<Host>();
  std::vector<int> out;
  h->StartCoroutine(Parent(out));
  EXPECT_EQ(out, std::vector<int>{1});
  Step(4);
  EXPECT_EQ(out, (std::vector<int>{1, 2, 3, 4}));
}

Routine Forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_await NextFrame();
  }
}

TEST_F(RoutineTest, RoutinesEndWithTheirObjectAndStopOnDeactivation) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  int ta = 0, tb = 0;
  a->AddComponent<Host>()->StartCoroutine(Forever(ta));
  b->AddComponent<Host>()->StartCoroutine(Forever(tb));
  Step(2);
  Object::Destroy(a);
  b->SetActive(false);
  Step(1);
  int ta0 = ta, tb0 = tb;
  b->SetActive(true);  // a routine stopped by deactivation does not come back
  Step(3);
  EXPECT_EQ(ta, ta0);
  EXPECT_EQ(tb, tb0);
  EXPECT_EQ(Eng().Routines().Count(), 0u);
}

TEST_F(RoutineTest, TimersRunOnGameTimeAndCancel) {
  Host* h = GameObject::Create("H")->AddComponent<Host>();
  int once = 0, rep = 0;
  h->Invoke([&] { ++once; }, 0.1f);
  h->InvokeRepeating([&] { ++rep; }, 0.0f, 0.1f);
  Step(31, 0.01f);  // 0.31 s
  EXPECT_EQ(once, 1);
  EXPECT_EQ(rep, 4);  // at 0, 0.1, 0.2, 0.3
  h->CancelInvoke();
  Step(30, 0.01f);
  EXPECT_EQ(rep, 4);
}

TEST_F(RoutineTest, FixedStepsFollowTheAccumulatorAndPauseWithTheClock) {
  struct Fixed : Component {
    int n = 0;
    void FixedUpdate() override { ++n; }
  };
  auto* f = GameObject::Create("F")->AddComponent<Fixed>();
  Step(60);  // 1 s at 60 fps: 50 steps of 0.02 s
  EXPECT_EQ(f->n, 50);
  Eng().GetClock().SetTimeScale(0);
  Step(60);
  EXPECT_EQ(f->n, 50);
  Eng().GetClock().SetTimeScale(1);
  // A one-second stall is clamped to a third of a second, and physics runs all of that
  // third, so the fixed clock stays within a step of the game clock.
  Step(1, 1.0f);
  EXPECT_EQ(f->n, 66);
  auto& clock = Eng().GetClock();
  EXPECT_LT(clock.Time() - clock.FixedTime(), clock.FixedDeltaTime());
  // Stalls one after another, as on a device drawing a few frames a second, never let it fall behind.
  for (int i = 0; i < 10; ++i) Step(1, 0.5f);
  EXPECT_LT(clock.Time() - clock.FixedTime(), clock.FixedDeltaTime());
}

}  // namespace
