// Hazards that hit characters: sweeping bars, swinging balls and fruit bombs report the hit,
// ask for a stun and push the character; the launcher's rhythm, aim and bomb reuse.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/LogCapture.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "game/character/IDamageable.h"
#include "game/character/IStunable.h"
#include "game/core/CommonUpdate.h"
#include "game/core/MonoSingleton.h"
#include "game/environment/FruitBombPool.h"
#include "game/environment/ice/FruitBomb.h"
#include "game/environment/ice/SnowBallBallon.h"
#include "game/environment/race/RotatingStick.h"
#include "game/environment/race/Rotator.h"
#include "game/environment/race/SwingBall.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace Quillmarch::Environment;

namespace {

/// A character stand-in that records what hazards ask of it.
class HitRecorder : public Component, public IDamageable, public IStunable {
 public:
  // Kept as lists instead of last values, so that a hazard reporting one contact twice shows up as
  // a size of 2.
  std::vector<Vector3> hits;
  std::vector<float> stuns;
  void DamageTaking(Vector3 p) override { hits.push_back(p); }
  void StunTaking(float t) override { stuns.push_back(t); }
};

class HazardTest : public qmtest::EngineTest {
 protected:
  // With gravity off and no collider, the body gains speed only from the hazard's push, and no
  // real contact can add a second hit.
  GameObject* MakeCharacter(const char* tag) {
    auto* go = GameObject::Create("Target");
    go->SetTag(tag);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    go->AddComponent<HitRecorder>();
    return go;
  }
  // Delivers one collision enter from `target` to the hazard component, contact at `point`.
  template <class H>
  void Touch(H& hazard, GameObject& target, Vector3 point) {
    ContactPoint cp{point, Vector3::Up(), -0.01f};
    Collision c;
    c.gameObject = &target;
    c.rigidbody = target.GetComponent<Rigidbody>();
    // The span points at the local cp, so the contacts are valid only until the handler returns.
    c.contacts = std::span<const ContactPoint>(&cp, 1);
    hazard.OnCollisionEnter(c);
  }
  // Steps once before reading, so that an impulse given to the body has been turned into velocity.
  Vector3 VelocityAfterStep(GameObject& target) {
    Step(1, 0.02f);
    return target.GetComponent<Rigidbody>()->Velocity();
  }
};

enum class Kind { Stick, Ball, Bomb };

struct HazardCase {
  const char* what;
  Kind kind;
  const char* tag;
  // Hazard and target both stay at the origin, so this point is also the offset from the hazard's
  // pivot, from which the push direction is worked out.
  Vector3 contact;
  bool hit;            // reported, stunned and pushed at all
  float stun;          // stun asked for
  Vector3 impulse;     // expected velocity change for a 1 kg body
};

TEST_F(HazardTest, EachHazardHitsStunsAndPushesCharactersOnly) {
  // The contact (1, 1, 0) has length √2, so its unit direction is (0.7071, 0.7071, 0); times the
  // push of 100 that gives about 70.71 on each axis. The ball instead pushes along z by the side
  // the contact is on, with x = 0 counting as the left. The bomb drops the height first: (0, 1, 1)
  // becomes (0, 0, 1), and (0, 1, 0) leaves no direction, so that case is reported and stunned but
  // not pushed.
  const float s = 100.0f * 0.70710678f;
  const HazardCase cases[] = {
      {"stick, contact at its height", Kind::Stick, "Character", {1, 0, 0}, true, 0.3f, {100, 0, 0}},
      {"stick, contact above the pivot", Kind::Stick, "Player", {1, 1, 0}, true, 0.3f, {s, s, 0}},
      {"stick ignores obstacles", Kind::Stick, "Obstacle", {1, 0, 0}, false, 0, {}},
      {"ball, right side: forward", Kind::Ball, "Character", {1, 0, 0}, true, 7.0f, {0, 0, 100}},
      {"ball, left side: backward", Kind::Ball, "Player", {-1, 0, 0}, true, 7.0f, {0, 0, -100}},
      {"ball, on its plane: backward", Kind::Ball, "Character", {0, 0.5f, 1}, true, 7.0f, {0, 0, -100}},
      {"ball ignores obstacles", Kind::Ball, "Obstacle", {1, 0, 0}, false, 0, {}},
      {"bomb pushes horizontally", Kind::Bomb, "Character", {0, 1, 1}, true, 0.3f, {0, 0, 100}},
      {"bomb straight above: no push", Kind::Bomb, "Player", {0, 1, 0}, true, 0.3f, {}},
      {"bomb ignores obstacles", Kind::Bomb, "Obstacle", {0, 0, 1}, false, 0, {}},
  };
  for (const HazardCase& k : cases) {
    SCOPED_TRACE(k.what);
    auto* hazardGo = GameObject::Create("Hazard");
    GameObject* target = MakeCharacter(k.tag);
    switch (k.kind) {
      case Kind::Stick: Touch(*hazardGo->AddComponent<RotatingStick>(), *target, k.contact); break;
      case Kind::Ball: Touch(*hazardGo->AddComponent<SwingBall>(), *target, k.contact); break;
      case Kind::Bomb: Touch(*hazardGo->AddComponent<FruitBomb>(), *target, k.contact); break;
    }
    auto* rec = target->GetComponent<HitRecorder>();
    if (k.hit) {
      // Asserted, not expected, because the next line reads the first entry.
      ASSERT_EQ(rec->hits.size(), 1u);
      EXPECT_EQ(rec->hits[0], k.contact);
      ASSERT_EQ(rec->stuns.size(), 1u);
      EXPECT_FLOAT_EQ(rec->stuns[0], k.stun);
    } else {
      EXPECT_TRUE(rec->hits.empty());
      EXPECT_TRUE(rec->stuns.empty());
    }
    // Checked for ignored targets too: their expected impulse is zero, so the body must still be
    // at rest.
    Vector3 v = VelocityAfterStep(*target);
    EXPECT_NEAR(v.x, k.impulse.x, 0.01f);
    EXPECT_NEAR(v.y, k.impulse.y, 0.01f);
    EXPECT_NEAR(v.z, k.impulse.z, 0.01f);
    // Both objects go before the next case, and the step lets the removal take effect, so no
    // hazard or target carries over.
    Object::Destroy(hazardGo);
    Object::Destroy(target);
    Step(1);
  }
}

TEST_F(HazardTest, SwingBallTurnsBackAfterTheStepThatReachesAnEnd) {
  auto* go = GameObject::Create("Ball");
  auto* ball = go->AddComponent<SwingBall>();
  // Swing is called by hand, without stepping the engine. Each call turns the ball by 2 degrees
  // (100 degrees/s for 0.02 s), so 22 calls end at 44, one short of the limit.
  for (int i = 0; i < 22; ++i) ball->Swing(0.02f);
  EXPECT_FLOAT_EQ(ball->currentAngle, 44.0f);
  EXPECT_GT(ball->rotateSpeed, 0.0f);
  ball->Swing(0.02f);  // 46, clamped to 45
  EXPECT_FLOAT_EQ(ball->currentAngle, 45.0f);
  EXPECT_LT(ball->rotateSpeed, 0.0f);
  // The call that clamps also flips the speed, so this one moves from 45 to 43. Without the clamp
  // it would come back from 46 to 44.
  ball->Swing(0.02f);
  EXPECT_FLOAT_EQ(ball->currentAngle, 43.0f);
}

TEST_F(HazardTest, BarsAndRotatorsTurnAboutTheirUpAxisEitherWay) {
  auto* dispatcher = GameObject::Create("CommonUpdate")->AddComponent<Quillmarch::CommonUpdate>();
  auto* fwd = GameObject::Create("Bar")->AddComponent<RotatingStick>();
  // This bar is handed its dispatcher, while the next one is left to find it, so both ways of
  // getting connected are covered.
  fwd->commonUpdate = dispatcher;
  auto* back = GameObject::Create("BarBack")->AddComponent<RotatingStick>();
  back->rotationSpeed = -200.0f;
  // Left unset: it finds the scene's dispatcher.
  auto* spinGo = GameObject::Create("Spinner");
  auto* rb = spinGo->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  spinGo->AddComponent<Rotator>();
  Step(1, 0.1f);  // start
  // Taken after the starting step, so that whatever turning happens in that step does not count
  // towards the 60 degrees.
  Quaternion f0 = fwd->GetTransform().Rotation(), b0 = back->GetTransform().Rotation();
  Step(3, 0.1f);
  // 200 degrees/s for 0.3 s: 60 degrees one way and the other.
  Vector3 fwdDir = fwd->GetTransform().Forward(), backDir = back->GetTransform().Forward();
  // The signed angle tells the two directions apart, and 60 degrees is well under the half turn at
  // which its sign would become ambiguous.
  EXPECT_NEAR(Vector3::SignedAngle(f0 * Vector3::Forward(), fwdDir, Vector3::Up()), 60.0f, 0.5f);
  EXPECT_NEAR(Vector3::SignedAngle(b0 * Vector3::Forward(), backDir, Vector3::Up()), -60.0f, 0.5f);
  // No speed is set for the rotator here, so the test asks only that it has turned at all.
  EXPECT_GT(Quaternion::Angle(Quaternion::Identity(), spinGo->GetTransform().Rotation()), 1.0f);
}

TEST_F(HazardTest, RotatorAndSwingBallWithoutABodyReportIt) {
  LogCapture log;
  GameObject::Create("Spinner")->AddComponent<Rotator>();
  GameObject::Create("Ball")->AddComponent<SwingBall>();
  Step(2);
  // One report from each component over two steps: a message repeated every frame would give a
  // higher count.
  EXPECT_EQ(log.Count("Rigidbody component is missing!"), 2);
}

class LauncherTest : public HazardTest {
 protected:
  // Builds a bomb template and a launcher with a shot point as its child. The launcher stays
  // switched off until m_Bomb is set, so it comes alive with its setup complete; passing false
  // leaves out the bomb for the refusal test.
  SnowBallBallon& MakeLauncher(bool withBomb = true) {
    Quillmarch::MonoSingleton::Instance();
    bombTemplate = GameObject::Create("FruitBomb");
    // Switched off, the template stays out of LiveBombs, which would otherwise count it as a
    // launched bomb.
    bombTemplate->SetActive(false);
    auto* rb = bombTemplate->AddComponent<Rigidbody>();
    // Without gravity a bomb stays at the shot point's height of 2 and keeps its launch velocity,
    // which the flight checks rely on.
    rb->SetUseGravity(false);
    bombTemplate->AddComponent<SphereCollider>();
    bombTemplate->AddComponent<FruitBomb>();
    auto* go = GameObject::Create("Launcher");
    go->SetActive(false);
    auto* shot = GameObject::Create("ShotPoint");
    shot->GetTransform().SetParent(&go->GetTransform());
    shot->GetTransform().SetPosition({0, 2, 0});
    shot->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));  // aims along +x
    auto* l = go->AddComponent<SnowBallBallon>();
    if (withBomb) l->m_Bomb = bombTemplate;
    go->SetActive(true);
    return *l;
  }
  // Lists the bombs in flight: parked ones are switched off and drop out, so a reused bomb appears
  // again with each launch.
  std::vector<GameObject*> LiveBombs() {
    std::vector<GameObject*> out;
    for (auto* b : FindObjectsOfType<FruitBomb>()) out.push_back(&b->GetGameObject());
    return out;
  }
  GameObject* bombTemplate = nullptr;
};

TEST_F(LauncherTest, FiresAtFiveThenEveryThreeSecondsAlongItsShotPoint) {
  MakeLauncher();
  std::vector<float> shotTimes;
  for (int f = 0; f < 1200; ++f) {  // 12 s at 0.01 s
    Step(1, 0.01f);
    auto bombs = LiveBombs();
    // Bombs are parked after 3 s and reused, so count launches by fresh positions at the shot point.
    for (auto* b : bombs) {
      Vector3 p = b->GetTransform().Position();
      // At 10 m/s a bomb moves 0.1 per step, so it stays inside this window for a few frames after
      // launch and cannot slip past unseen.
      if (std::abs(p.x) < 0.25f && std::abs(p.y - 2.0f) < 0.01f) {
        float t = static_cast<float>(Engine::Current().GetClock().Time());
        // Sightings less than 0.5 s apart belong to the same shot. The gap is longer than a bomb's
        // stay in the window and much shorter than the 3 s between shots.
        if (shotTimes.empty() || t - shotTimes.back() > 0.5f) shotTimes.push_back(t);
      }
    }
  }
  ASSERT_GE(shotTimes.size(), 3u);
  // Seen within a few frames of each shot (waits resume on frame boundaries).
  EXPECT_NEAR(shotTimes[0], 5.0f, 0.1f);
  EXPECT_NEAR(shotTimes[1], 8.0f, 0.1f);
  EXPECT_NEAR(shotTimes[2], 11.0f, 0.1f);
  // Flying along the shot point's forward axis (+x) at the launch impulse (10 N*s on 1 kg).
  auto bombs = LiveBombs();
  // The loop ends at about 12 s, when the bomb launched at about 11 s is still flying, as it is
  // parked only 3 s after launch.
  ASSERT_FALSE(bombs.empty());
  Vector3 v = bombs.back()->GetComponent<Rigidbody>()->Velocity();
  EXPECT_NEAR(v.x, 10.0f, 0.1f);
  EXPECT_NEAR(v.z, 0.0f, 0.01f);
}

TEST_F(LauncherTest, ParkedBombsAreReusedSoThePoolStaysSmall) {
  auto& l = MakeLauncher();
  l.waitTime = 1000.0f;  // shots by hand only
  Step(1);
  std::vector<GameObject*> made;
  for (int shot = 0; shot < 6; ++shot) {
    GameObject* b = l.Shot();
    ASSERT_NE(b, nullptr);
    made.push_back(b);
    Step(200, 0.02f);
  // 4 s: every bomb is parked before the next shot
  }
  // One bomb serves every shot: each is switched off and parked 3 s after launch.
  for (auto* b : made) EXPECT_EQ(b, made[0]);
  // The one bomb was returned six times and handed out five times after its first launch, so
  // exactly one entry remains; a larger count would mean it had been queued twice.
  EXPECT_EQ(FruitBombPool::ParkedCount(), 1u);
  EXPECT_FALSE(made[0]->ActiveSelf());
  // After six launches, impulses of 10 added on top of each other would give up to 60 here, so the
  // old velocity must be cleared before each launch.
  EXPECT_NEAR(made[0]->GetComponent<Rigidbody>()->Velocity().x, 10.0f, 0.1f);  // launched anew, not stacked
}

TEST_F(LauncherTest, ALauncherWithoutItsBombIsRefusedByName) {
  // Capturing starts before the launcher is built, so a complaint made as early as its activation
  // is caught too.
  LogCapture log;
  auto& l = MakeLauncher(false);
  // 14 s covers the times at which a complete launcher would have fired at 5, 8 and 11 s.
  Step(700, 0.02f);
  EXPECT_FALSE(l.CanFire());
  EXPECT_TRUE(log.Contains("m_Bomb or m_ShotPoint is not set."));
  // The report has to name the object as well as the component, so that the faulty launcher can be
  // found among several in a scene.
  EXPECT_TRUE(log.Contains("SnowBallBallon on 'Launcher'"));
  EXPECT_TRUE(LiveBombs().empty());
}

}  // namespace
