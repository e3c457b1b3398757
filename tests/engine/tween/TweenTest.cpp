// Tweens and sequences: timing, clocks, eases, kills, targets and awaiting completion.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/LogCapture.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenModule.h"
#include "support/EngineFixture.h"

namespace qmtest {
namespace {

using engine::Ease;
using engine::Easing;
using engine::Sequence;
using engine::Tween;
using engine::Vector3;

// Binary-exact frame time, so that expected end frames are not at the mercy of rounding.
constexpr float kDt = 0.125f;

class TweenTest : public EngineTest {
 protected:
  float value = 0.0f;
  Tween FloatTo(float end, float duration) {
    return Tween::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
  }
  engine::Clock& Clock() { return Eng().GetClock(); }
};

TEST(Easing, CurvesStartAtZeroEndAtOneAndKeepTheirShape) {
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::OutElastic); ++e) {
    Ease ease = static_cast<Ease>(e);
    EXPECT_NEAR(Easing::Evaluate(ease, 0.0f), 0.0f, 1e-4f) << e;
    EXPECT_NEAR(Easing::Evaluate(ease, 1.0f), 1.0f, 1e-4f) << e;
  }
  struct Case {
    Ease ease;
    float t, expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},     {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::OutBounce, 0.5f, 0.765625f},
  };
  for (const Case& c : cases) EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f);
  // Back overshoots past the end before settling; clamped inputs stay at the ends.
  EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.7f), 1.0f);
  EXPECT_EQ(Easing::Evaluate(Ease::OutQuad, 2.0f), 1.0f);
  EXPECT_EQ(Easing::kDefault, Ease::OutQuad);
}

TEST_F(TweenTest, FloatTweenEasesFromItsStartValueToItsEnd) {
  value = 2.0f;
  Tween t = FloatTo(6.0f, 1.0f).SetEase(Ease::Linear);
  Step(2, kDt);
  EXPECT_FLOAT_EQ(value, 3.0f);
  Step(6, kDt);
  EXPECT_FLOAT_EQ(value, 6.0f);
  EXPECT_TRUE(t.IsComplete());
  Step(2, kDt);
  EXPECT_FLOAT_EQ(value, 6.0f);
  // The start is read when the delay ends, not when the tween is made.
  Tween r = FloatTo(1.0f, 0.5f).SetRelative().SetDelay(0.25f).SetEase(Ease::Linear);
  value = 10.0f;
  Step(2, kDt);
  EXPECT_FLOAT_EQ(value, 10.0f);
  Step(4, kDt);
  EXPECT_FLOAT_EQ(value, 11.0f);
}

TEST_F(TweenTest, SequenceWithJoinAppendAndDelayFinishesAtTheExpectedTime) {
  // The removal animation of a floor tile: down 0.6 s with a colour change joined, then up
  // 1.4 s with a fade joined that ends 0.2 s earlier, all after a 0.2 s delay: 2.2 s.
  auto* go = engine::GameObject::Create("Tile");
  engine::Transform& t = go->GetTransform();
  t.SetLocalPosition({0, 3, 0});
  float alpha = 1.0f, white = 0.0f;
  std::vector<std::string> log;
  auto seq = Sequence::Create();
  seq.Append(Tween::To([&] { return white; }, [&](float v) { white = v; }, 1.0f, 0.6f))
      .Join(Tween::LocalMoveAxis(t, 1, 2.5f, 0.6f))
      .Append(Tween::LocalMoveAxis(t, 1, 3.0f, 1.4f))
      .Join(Tween::To([&] { return alpha; }, [&](float v) { alpha = v; }, 0.0f, 1.2f).OnComplete([&] { log.push_back("faded"); }))
      .AppendCallback([&] { log.push_back("callback"); });
  seq.SetDelay(0.2f).OnComplete([&] { log.push_back("done"); });
  EXPECT_NEAR(seq.Duration(), 2.2f, 1e-5f);

  Step(6, kDt);  // 0.75 s: the way down (0.2 .. 0.8) is not over yet
  EXPECT_GT(t.LocalPosition().y, 2.5f);
  EXPECT_LT(t.LocalPosition().y, 3.0f);
  Step(1, kDt);  // 0.875 s: down done, on the way up
  EXPECT_FLOAT_EQ(white, 1.0f);
  EXPECT_LT(t.LocalPosition().y, 3.0f);
  Step(9, kDt);  // 2.0 s: the fade ended at 0.2 + 0.6 + 1.2 = 2.0
  EXPECT_FLOAT_EQ(alpha, 0.0f);
  EXPECT_THAT(log, ::testing::ElementsAre("faded"));
  EXPECT_TRUE(seq.IsActive());
  Step(1, kDt);  // 2.125 s
  EXPECT_TRUE(seq.IsActive());
  Step(1, kDt);  // 2.25 s: past 2.2
  EXPECT_FALSE(seq.IsActive());
  EXPECT_FLOAT_EQ(t.LocalPosition().y, 3.0f);
  EXPECT_THAT(log, ::testing::ElementsAre("faded", "callback", "done"));
}

TEST_F(TweenTest, RealTimeTweenRunsWhileTheTimeScaleIsZero) {
  float game = 0.0f;
  Tween realT = FloatTo(1.0f, 0.5f).SetUpdate(true);
  Tween gameT = Tween::To([&] { return game; }, [&](float v) { game = v; }, 1.0f, 0.5f);
  Clock().SetTimeScale(0.0f);
  Step(4, kDt);
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_FALSE(realT.IsActive());
  EXPECT_FLOAT_EQ(game, 0.0f);
  Clock().SetTimeScale(2.0f);  // game time runs twice as fast: 0.5 s in 2 frames
  Step(2, kDt);
  EXPECT_FLOAT_EQ(game, 1.0f);
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletesAndTargetsTakeTheirTweensWithThem) {
  std::vector<std::string> log;
  Tween a = FloatTo(8.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { log.push_back("a"); });
  Step(2, kDt);
  a.Kill();
  Step(4, kDt);
  EXPECT_FLOAT_EQ(value, 2.0f);
  EXPECT_TRUE(log.empty());

  Tween b = FloatTo(5.0f, 1.0f).OnComplete([&] { log.push_back("b"); });
  b.Kill(true);
  EXPECT_FLOAT_EQ(value, 5.0f);
  EXPECT_THAT(log, ::testing::ElementsAre("b"));

  auto* go = engine::GameObject::Create("Header");
  Tween s = Tween::Scale(go->GetTransform(), {2, 2, 2}, 1.0f).OnComplete([&] { log.push_back("scale"); });
  Step(1, kDt);
  engine::Object::Destroy(go);
  Step(10, kDt);
  EXPECT_FALSE(s.IsActive());
  EXPECT_FALSE(s.IsComplete());
  EXPECT_THAT(log, ::testing::ElementsAre("b"));
  EXPECT_EQ(engine::TweenModule::Get().ActiveCount(), 0);
}

TEST_F(TweenTest, RotateByAddsToTheCurrentRotationAndLoopsYoyo) {
  auto* go = engine::GameObject::Create("Header");
  engine::Transform& t = go->GetTransform();
  t.SetLocalEulerAngles({0, 0, 10});
  Tween::RotateBy(t, {0, 0, 45}, 0.5f);
  Step(4, kDt);
  EXPECT_NEAR(t.LocalEulerAngles().z, 55.0f, 1e-3f);

  value = 0.0f;
  Tween y = FloatTo(1.0f, 0.25f).SetEase(Ease::Linear).SetLoops(2, engine::LoopType::Yoyo);
  Step(1, kDt);
  EXPECT_FLOAT_EQ(value, 0.5f);
  Step(2, kDt);  // into the way back
  EXPECT_FLOAT_EQ(value, 0.5f);
  Step(1, kDt);
  EXPECT_FLOAT_EQ(value, 0.0f);
  EXPECT_TRUE(y.IsComplete());
}

TEST_F(TweenTest, InsertPlacesStepsAndCallbacksAtTimesAndValuesOfEveryKindMove) {
  std::vector<std::string> log;
  engine::Vector2 v2;
  engine::Vector3 v3;
  engine::Color c = engine::Color::Black();
  auto seq = Sequence::Create();
  seq.Insert(0.5f, Tween::To([&] { return v2; }, [&](engine::Vector2 v) { v2 = v; }, engine::Vector2(2, 4), 0.5f).SetEase(Ease::Linear))
      .Join(Tween::To([&] { return v3; }, [&](Vector3 v) { v3 = v; }, Vector3(4, 0, -4), 0.5f).SetEase(Ease::Linear))
      .Insert(0.0f, Tween::To([&] { return c; }, [&](engine::Color x) { c = x; }, engine::Color::White(), 0.5f).SetEase(Ease::Linear))
      .InsertCallback(0.25f, [&] { log.push_back("quarter"); })
      .AppendInterval(0.25f)
      .AppendCallback([&] { log.push_back("end"); });
  EXPECT_NEAR(seq.Duration(), 1.25f, 1e-5f);
  Step(2, kDt);  // 0.25 s
  EXPECT_THAT(log, ::testing::ElementsAre("quarter"));
  EXPECT_FLOAT_EQ(c.r, 0.5f);
  EXPECT_EQ(v2, engine::Vector2(0, 0));
  Step(4, kDt);  // 0.75 s
  EXPECT_EQ(v2, engine::Vector2(1, 2));
  EXPECT_EQ(v3, Vector3(2, 0, -2));
  EXPECT_EQ(c, engine::Color::White());
  Step(3, kDt);  // 1.125 s: steps done, interval running
  EXPECT_TRUE(seq.IsActive());
  EXPECT_THAT(log, ::testing::ElementsAre("quarter"));
  Step(1, kDt);
  EXPECT_THAT(log, ::testing::ElementsAre("quarter", "end"));
  EXPECT_FALSE(seq.IsActive());
  // A step already in a sequence cannot join another one.
  engine::LogCapture logs;
  Tween step = FloatTo(1.0f, 1.0f);
  auto a = Sequence::Create();
  a.Append(step);
  Sequence::Create().Append(step);
  EXPECT_EQ(logs.Count("already in a sequence"), 1);
}

TEST_F(TweenTest, APreparedSequenceWaitsForPlayAndRestartPlaysItAgainFromWhereThingsAre) {
  std::vector<std::string> log;
  Sequence seq = Sequence::Prepare();
  seq.Append(FloatTo(1.0f, 0.5f).SetRelative().SetEase(Ease::Linear)).AppendCallback([&] { log.push_back("end"); });
  Step(4, kDt);
  EXPECT_EQ(value, 0.0f) << "not driven before Play";
  EXPECT_EQ(engine::TweenModule::Get().ActiveCount(), 0);
  seq.Play();
  Step(2, kDt);
  EXPECT_FLOAT_EQ(value, 0.5f);
  Step(2, kDt);
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_TRUE(seq.IsComplete());
  EXPECT_THAT(log, ::testing::ElementsAre("end"));
  // Played again: the relative step moves on from where the value is now, by its own offset.
  Step(2, kDt);
  seq.Restart();
  EXPECT_TRUE(seq.IsActive());
  Step(2, kDt);
  EXPECT_FLOAT_EQ(value, 1.5f);
  Step(2, kDt);
  EXPECT_FLOAT_EQ(value, 2.0f);
  EXPECT_THAT(log, ::testing::ElementsAre("end", "end"));
  // Restarted halfway, it begins again at once; a killed sequence stays killed.
  seq.Restart();
  Step(2, kDt);
  seq.Restart();
  Step(4, kDt);
  EXPECT_FLOAT_EQ(value, 3.5f);
  seq.Kill();
  seq.Restart();
  Step(4, kDt);
  EXPECT_FLOAT_EQ(value, 3.5f);
  EXPECT_FALSE(seq.IsActive());
}

class AwaitsSequence final : public engine::Component {
 public:
  std::vector<double> marks;
  engine::Routine Run(Sequence seq) {
    co_await seq.WaitForCompletion();
    marks.push_back(engine::Engine::Current().GetClock().UnscaledTime());
    co_await engine::WaitForSecondsRealtime(0.5f);
    marks.push_back(engine::Engine::Current().GetClock().UnscaledTime());
  }
};

TEST_F(TweenTest, RoutineAwaitsASequenceOnRealTimeThroughAPause) {
  auto* go = engine::GameObject::Create("Banner");
  auto* waiter = go->AddComponent<AwaitsSequence>();
  Clock().SetTimeScale(0.0f);
  auto seq = Sequence::Create();
  seq.Append(FloatTo(1.0f, 0.5f)).Append(Tween::Scale(go->GetTransform(), {0.9f, 0.9f, 1}, 0.25f)).SetUpdate(true);
  waiter->StartCoroutine(waiter->Run(seq));
  Step(12, kDt);
  ASSERT_EQ(waiter->marks.size(), 2u);
  // The sequence completes in the late update of the frame reaching 0.75 s; the routine
  // resumes in the next frame's routine pass.
  EXPECT_NEAR(waiter->marks[0], 0.875, 1e-6);
  EXPECT_NEAR(waiter->marks[1], 1.375, 1e-6);
  EXPECT_FLOAT_EQ(go->GetTransform().LocalScale().x, 0.9f);
}

}  // namespace
}  // namespace qmtest
