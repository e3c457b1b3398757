/*
 * Loads a one-object scene holding a particle system, advances game time in fixed steps and checks
 * how many particles live and whether the effect still plays. The tests share the Load helper,
 * which rewrites the same scene file on each call, and differ in the JSON fields they pass to it.
 * Expected counts follow from step count times step length, so changing a step, a lifetime or a
 * duration means working the sums out again.
 */
#include <gtest/gtest.h>

#include "engine/io/LogCapture.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class ParticleSystemTest : public qmtest::EngineTest {
 protected:
  // The fields are spliced in after a comma, so they must be at least one key and value, without
  // enclosing braces. Returns null when no root is called Fx or it lacks the component, so callers
  // assert first.
  ParticleSystem* Load(const std::string& fields, bool active = true) {
    WriteAsset("Scenes/Fx.json", std::string(R"({ "objects": [ { "name": "Fx", "active": )") + (active ? "true" : "false") +
                                     R"(, "transform": { "position": [0, 5, 0] }, "components": [ { "type": "ParticleSystem", )" +
                                     fields + " } ] } ] }");
    Eng().Scenes().LoadSceneAsync("Fx");
    Step(2);
    // Walks the roots because the object may still be inactive, as in the burst test.
    for (auto& scene : Eng().Scenes().LoadedScenes())
      for (auto& root : scene->Roots())
        if (root->Name() == "Fx") return root->GetComponent<ParticleSystem>();
    return nullptr;
  }
};

TEST_F(ParticleSystemTest, BurstPlaysOnActivationAndEndsAfterDurationAndLifetimes) {
  ParticleSystem* ps = Load(R"("duration": 0.5, "startLifetime": [0.3, 0.3], "bursts": [{ "time": 0, "count": 12 }],
                               "startSpeed": [1, 1], "playOnAwake": true)", false);
  ASSERT_TRUE(ps);
  EXPECT_FALSE(ps->IsPlaying()) << "inactive objects do not play";
  EXPECT_FLOAT_EQ(ps->Duration(), 0.5f);
  // Activation alone starts the effect: the burst is counted below before any further step.
  ps->GetGameObject().SetActive(true);
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_EQ(ps->ParticleCount(), 12) << "a burst at time 0 goes out when the effect starts";
  Step(10, 0.02f);  // 0.2 s: alive
  EXPECT_EQ(ps->ParticleCount(), 12);
  Step(10, 0.02f);  // 0.4 s: lifetimes over, emission still running
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_TRUE(ps->IsPlaying());
  // 26 steps of 0.02 s make 0.52 s, just past the 0.5 s duration, and the last particle died at
  // 0.3 s.
  Step(6, 0.02f);  // past the duration
  EXPECT_FALSE(ps->IsPlaying());
  // Reactivating (an effect pool handing it out again) plays it anew.
  ps->GetGameObject().SetActive(false);
  ps->GetGameObject().SetActive(true);
  EXPECT_EQ(ps->ParticleCount(), 12);
}

TEST_F(ParticleSystemTest, RateLoopGravityAndColourOverLife) {
  ParticleSystem* ps = Load(R"("duration": 1.0, "loop": true, "rate": 50, "startLifetime": [10, 10], "startSpeed": [0, 0],
                               "gravity": 1.0, "startColor": "#ff0000", "endColor": "#0000ff", "maxParticles": 1000)");
  ASSERT_TRUE(ps);
  Step(50, 0.02f);  // 1 s of game time at 50 per second
  // One particle of slack allows for where the emission falls relative to the step boundary.
  EXPECT_NEAR(ps->ParticleCount(), 50, 1);
  Step(50, 0.02f);
  EXPECT_NEAR(ps->ParticleCount(), 100, 1) << "looping keeps emitting";
  // With lifetimes of 10 s nothing has expired yet, so the first entry is still the first one
  // emitted, about 2 s old.
  const auto& oldest = ps->Particles()[0];
  // The bound is about -10.9: a fall of 1.9 s from height 5, less a tenth for the coarseness of
  // stepping. An exact 2 s fall would end near -14.6.
  EXPECT_LT(oldest.position.y, 5.0f - 0.5f * 9.81f * 1.9f * 1.9f * 0.9f) << "falls under gravity";
  Color c = ps->ColorOf(oldest);
  // At 2 s of 10 the blend is 0.2, so red has dropped to 0.8 and blue risen to 0.2.
  EXPECT_NEAR(c.r, 0.8f, 0.02f);
  EXPECT_NEAR(c.b, 0.2f, 0.02f);
  ps->Stop();
  EXPECT_TRUE(ps->IsPlaying()) << "stopping lets living particles run out";
  int before = ps->ParticleCount();
  // These 0.1 s would add about 5 particles at 50 per second if emission went on.
  Step(5, 0.02f);
  EXPECT_EQ(ps->ParticleCount(), before) << "no new particles after Stop";
}

TEST_F(ParticleSystemTest, PausedGameTimeHoldsTheEffect) {
  ParticleSystem* ps = Load(R"("duration": 0.2, "startLifetime": [0.1, 0.1], "bursts": [{ "time": 0, "count": 3 }])");
  ASSERT_TRUE(ps);
  Eng().GetClock().SetTimeScale(0.0f);
  // 0.6 s of unscaled time, well beyond both the lifetime and the duration, so any leak of it into
  // the effect would empty it.
  Step(30, 0.02f);
  EXPECT_EQ(ps->ParticleCount(), 3);
  Eng().GetClock().SetTimeScale(1.0f);
  // 0.3 s of running time outlasts the 0.2 s duration and the 0.1 s lifetime.
  Step(15, 0.02f);
  EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(ParticleSystemTest, UnknownShapeWarnsAndFallsBackToSphere) {
  LogCapture log;
  ParticleSystem* ps = Load(R"("shape": "donut", "bursts": [{ "time": 0, "count": 4 }])");
  ASSERT_TRUE(ps);
  EXPECT_TRUE(log.Contains("object \"Fx\" (ParticleSystem): shape \"donut\" is unknown"));
  EXPECT_EQ(ps->ParticleCount(), 4);
}

TEST_F(ParticleSystemTest, ValuesThatCannotBeSimulatedAreClampedNamingTheField) {
  // Each once hung the frame: an emitter that never empties its carry, a cycle looped
  // billions of times a step.
  struct Case {
    const char* fields;
    const char* warning;
  };
  // Unclamped, a 0.5 s step would owe 5e29 particles at the first rate, or hold 5e29 cycles of the
  // 1e-30 s duration. Both emission by rate and by burst are tried with that duration.
  for (const Case& c : {Case{R"("rate": 1e30, "loop": true, "maxParticles": 50)", "field \"rate\""},
                        Case{R"("duration": 1e-30, "loop": true, "rate": 10)", "field \"duration\""},
                        Case{R"("duration": 1e-30, "loop": true, "bursts": [{ "time": 0, "count": 3 }])", "field \"duration\""}}) {
    LogCapture log;
    ParticleSystem* ps = Load(c.fields);
    ASSERT_TRUE(ps) << c.fields;
    Step(30, 0.5f);
    EXPECT_TRUE(log.Contains(std::string("object \"Fx\" (ParticleSystem): ") + c.warning)) << c.fields;
    // One loose bound for every row; only the first sets maxParticles itself.
    EXPECT_LE(ps->ParticleCount(), 200);
    EXPECT_TRUE(ps->IsPlaying());
    Eng().Scenes().LoadSceneAsync("Fx");  // the next case writes the same scene afresh
    Step(2);
  }
}

}  // namespace
