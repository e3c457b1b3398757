// Course bots: the race, ice and avoid state machines driven through tables of timer and
// sensor inputs on a small baked floor, stuns and their recovery, waypoints, and the
// velocity clean-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/io/LogCapture.h"
#include "engine/io/Random.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/anim/Animator.h"
#include "game/ai/AvoidAIController.h"
#include "game/ai/IceAIController.h"
#include "game/ai/RaceAIController.h"
#include "game/character/NeoColliderCheck.h"
#include "game/character/CharacterAnimController.h"
#include "game/core/CommonUpdate.h"
#include "game/environment/AvoidObstacle.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace Quillmarch::AI;

namespace {

// Runs course bots on a baked floor in fixed frames of 0.02 s and checks which state each one is
// in as its timers pass. SetUp has to bake the floor before a bot is made, since the bots walk
// with a NavAgent. Tests build a bot, step time or call its stun and avoid methods directly, and
// then turn the state machine's current state into a short name to compare. AvoidTest adds
// obstacles and the avoid bot on top of the same floor.
class CourseAITest : public qmtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Wandering draws on random numbers; a fixed seed makes each run take the same walk.
    Random::SeedGlobal(7);
    auto* floor = GameObject::Create("Floor");
    floor->SetLayer(Layers::Ground);
    // Half the box's height below zero puts the walkable top at y = 0, with x and z running from
    // -30 to 30.
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({60, 1, 60});
    ASSERT_TRUE(Eng().GetModule<NavMesh>().Bake());
    dispatcher = GameObject::Create("CommonUpdate")->AddComponent<Quillmarch::CommonUpdate>();
  }
  Transform* Waypoint(Vector3 p) {
    auto* go = GameObject::Create("Waypoint");
    go->GetTransform().SetPosition(p);
    return &go->GetTransform();
  }
  // A bot object with an agent and flags, built inactive so its fields are set before it wakes.
  template <class C>
  C& Bot(std::vector<Transform*> waypoints, Vector3 at = {0, 0, 0}) {
    auto* go = GameObject::Create("Bot");
    go->SetActive(false);
    go->SetTag("Character");
    go->GetTransform().SetPosition(at);
    auto* nav = go->AddComponent<NavAgent>();
    nav->SetSpeed(6.0f);
    nav->SetAcceleration(40.0f);
    go->AddComponent<Quillmarch::Character::Old_CharacterAnimController>();
    auto* c = go->AddComponent<C>();
    // Compiled out for AvoidAIController, so that type needs neither commonUpdate nor
    // targetPosList.
    if constexpr (!std::is_same_v<C, AvoidAIController>) {
      c->commonUpdate = dispatcher;
      for (auto* w : waypoints) c->targetPosList.emplace_back(w);
    }
    go->SetActive(true);
    return *c;
  }
  // Identifies the state by address against the bot's own state members, so one template serves
  // the race and ice bots alike. No current state, or one not listed, gives "?".
  template <class C>
  static std::string StateName(C& c) {
    auto* s = c.m_StateMachine.CurrentState;
    if (s == &c.waitState) return "wait";
    if (s == &c.randomMoveState) return "random";
    if (s == &c.targetMoveState) return "target";
    if (s == &c.stunState) return "stun";
    return "?";
  }
  static std::string AvoidStateName(AvoidAIController& c) {
    auto* s = c.m_StateMachine.CurrentState;
    if (s == &c.idleState) return "idle";
    if (s == &c.randomWalkingState) return "random";
    if (s == &c.targetWalkingState) return "target";
    if (s == &c.waitState) return "wait";
    if (s == &c.stunState) return "stun";
    if (s == &c.hopState) return "hop";
    return "?";
  }
  // Steps frames of 1/50 s until `until` holds or `seconds` pass; returns the time taken.
  float RunUntil(float seconds, const std::function<bool()>& until) {
    float t = 0;
    // The condition is tested before each step, so one that already holds costs no time. Running
    // out of time looks the same to the caller as success on the last frame, which is why the
    // tests check the state again afterwards.
    while (t < seconds && !until()) {
      Step(1, 0.02f);
      t += 0.02f;
    }
    return t;
  }
  Quillmarch::CommonUpdate* dispatcher = nullptr;
};

// One step of a scripted run: do something, let time pass, then expect a state.
struct Beat {
  const char* what;
  // May be null for a beat that only lets time pass.
  std::function<void()> act;
  float seconds;
  // Expected once the time has passed; "moving" accepts either walking state.
  const char* state;
  bool agentEnabled;
};

// Plays the beats in order on one bot. Time is never reset between them, so each beat starts from
// where the one before left the bot. The state reader comes in as a callback because StateName is
// protected in the fixture and this is a free function.
template <class C>
void Play(CourseAITest& t, C& bot, const std::vector<Beat>& beats,
          const std::function<void(float)>& step, const std::function<std::string(C&)>& name) {
  for (const Beat& b : beats) {
    SCOPED_TRACE(b.what);
    if (b.act) b.act();
    step(b.seconds);
    // "moving": wandering or heading for the waypoint (a single wander hands over at once).
    std::string now = name(bot);
    if (std::string(b.state) == "moving")
      EXPECT_TRUE(now == "random" || now == "target") << now;
    else
      EXPECT_EQ(now, b.state);
    EXPECT_EQ(bot.nav->Enabled(), b.agentEnabled);
  }
  (void)t;
}

TEST_F(CourseAITest, RaceAndIceBotsWaitStunAndRecoverOnTheirTimers) {
  struct Family {
    const char* name;
    float wait;
  };
  for (const Family f : {Family{"race", 4.0f}, Family{"ice", 5.0f}}) {
    SCOPED_TRACE(f.name);
    Transform* far = Waypoint({0, 0, 25});
    auto run = [&](auto& bot) {
      using C = std::remove_reference_t<decltype(bot)>;
      // Adding 0.5 rounds to the nearest frame. Without it a quotient such as 3.8 / 0.02 could
      // land just under 190 and lose a frame to truncation.
      auto step = [&](float s) { Step(static_cast<int>(s / 0.02f + 0.5f), 0.02f); };
      std::function<std::string(C&)> name = [](C& c) { return StateName(c); };
      Step(1, 0.02f);  // start: wait
      // The race bot is checked at about 3.8 s and 4.1 s, on either side of its 4 s wait. The
      // second stun comes 0.5 s into the first: 0.7 s later the first would have run out at 1.2 s,
      // but the bot is still down, and after 0.4 s more the second is over at 1.1 s.
      Play<C>(*this, bot,
              {
                  {"still waiting just before its time", nullptr, f.wait - 0.2f, "wait", false},
                  {"sets off after its wait", nullptr, 0.3f, "moving", true},
                  {"a stun from any state", [&] { bot.StunTaking(1.0f); }, 0.5f, "stun", false},
                  {"a second stun counts from its own start", [&] { bot.StunTaking(1.0f); }, 0.7f, "stun", false},
                  {"recovers on the walkable floor", nullptr, 0.4f, "moving", true},
              },
              step, name);
      // Wandering hands over to the waypoint within a few destinations.
      RunUntil(20.0f, [&] { return StateName(bot) == "target"; });
      EXPECT_EQ(StateName(bot), "target");
      EXPECT_EQ(bot.stunState.stunTime, 1.0f);
    };
    if (std::string(f.name) == "race") {
      run(Bot<RaceAIController>({far}));
    } else {
      run(Bot<IceAIController>({far}));
    }
    // The next family starts on an empty floor; the step after this lets the destruction take
    // effect.
    for (auto* b : FindObjectsOfType<NavAgent>()) Object::Destroy(&b->GetGameObject());
    Step(1);
  }
}

TEST_F(CourseAITest, RaceBotWalksItsWaypointsAndStaysWithTheLast) {
  Transform* a = Waypoint({0, 0, 8});
  Transform* b = Waypoint({8, 0, 8});
  auto& bot = Bot<RaceAIController>({a, b});
  // The index alone is not enough: it has to be 1 while the bot is heading for that waypoint.
  RunUntil(60.0f, [&] { return bot.curTargetPosIndex == 1 && StateName(bot) == "target"; });
  EXPECT_EQ(bot.curTargetPosIndex, 1);
  // At the last waypoint the index stays and the bot goes on alternating wander and target.
  std::vector<std::string> seen;
  // The condition doubles as a recorder: it runs once a frame and notes a state only when it
  // differs from the last one, so five entries mean four changes.
  RunUntil(40.0f, [&] {
    std::string s = StateName(bot);
    if (seen.empty() || seen.back() != s) seen.push_back(s);
    return seen.size() >= 5;
  });
  EXPECT_EQ(bot.curTargetPosIndex, 1);
  ASSERT_GE(seen.size(), 3u);
  for (auto& s : seen) EXPECT_TRUE(s == "random" || s == "target") << s;
  // The two waypoints are 8 m apart, so the bot has not gone back to the first.
  EXPECT_LT(Vector3::Distance(bot.GetTransform().Position(), b->Position()), 8.0f);
}

TEST_F(CourseAITest, IceBotCannotReachAFloatingWaypointAndKeepsSeekingIt) {
  Transform* high = Waypoint({0, 3, 6});
  auto& bot = Bot<IceAIController>({high});
  RunUntil(30.0f, [&] { return StateName(bot) == "target"; });
  ASSERT_EQ(StateName(bot), "target");
  // 400 frames are 8 s, ample time to arrive if arriving were possible.
  Step(400, 0.02f);
  EXPECT_EQ(StateName(bot), "target");
  Vector3 p = bot.GetTransform().Position();
  EXPECT_LT(Vector3::Distance({p.x, 0, p.z}, {0, 0, 6}), 1.0f);  // standing under it
  // The list holds one waypoint, so index 3 must throw rather than read past the end. The index is
  // put back afterwards so that the bot is left with a valid one.
  EXPECT_THROW(
      {
        bot.curTargetPosIndex = 3;
        (void)bot.curTargetPos();
      },
      std::out_of_range);
  bot.curTargetPosIndex = 0;
}

TEST_F(CourseAITest, ABotWithoutWaypointsIdlesWithAWarning) {
  LogCapture log;
  auto& bot = Bot<RaceAIController>({});
  // 10 s, more than twice the race bot's 4 s wait, and the warning still appears only once.
  Step(500, 0.02f);
  EXPECT_EQ(StateName(bot), "wait");
  EXPECT_EQ(log.Count("RaceAIController on 'Bot': no waypoints"), 1);
  EXPECT_LT(bot.GetTransform().Position().Magnitude(), 0.01f);
}

TEST_F(CourseAITest, VelocityCleanUpStopsStrayMotionOnlyWhileWalking) {
  Transform* far = Waypoint({0, 0, 25});
  auto& bot = Bot<RaceAIController>({far});
  auto* rb = bot.GetGameObject().AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetIsKinematic(false);
  // The body was added after the bot woke, so the field is set by hand.
  bot.rb = rb;
  // The clean-up's line is expected in the log only with this switch on. It is shared by the whole
  // program, hence the Reset at the end.
  LogKit::openLog = true;
  LogCapture log;
  Step(1, 0.02f);
  // Waiting (agent disabled): the clean-up writes its line and leaves the body alone.
  rb->SetVelocity({3, 0, 0});
  bot.StopAndResetVelocity();
  EXPECT_EQ(log.Count("AI Bot: StopAndResetVelocity"), 1);
  EXPECT_NEAR(rb->Velocity().x, 3.0f, 1e-4f);
  // Otherwise the body would keep its 3 m/s through the 5.2 s of stepping that follow.
  rb->SetVelocity({});
  Step(260, 0.02f);  // walking by now
  ASSERT_TRUE(bot.nav->Enabled());
  rb->SetVelocity({3, 0, 0});
  ASSERT_TRUE(bot.nav->IsOnNavMesh());
  bot.StopAndResetVelocity();
  EXPECT_NEAR(rb->Velocity().Magnitude(), 0.0f, 1e-4f);
  // The clean-up must not leave the agent halted, or the bot would stand still from then on.
  EXPECT_FALSE(bot.nav->IsStopped());
  LogKit::Reset();
}

class AvoidTest : public CourseAITest {
 protected:
  // An obstacle with avoid markers at the given x positions (z = 0).
  GameObject* Obstacle(std::vector<float> xs) {
    // Markers are attached before the component is added and the object switched on, so they are
    // there when it wakes. As children they also move along when a test moves the obstacle.
    auto* go = GameObject::Create("Wall");
    go->SetActive(false);
    go->SetTag("Obstacle");
    go->AddComponent<BoxCollider>()->SetIsTrigger(true);
    for (float x : xs) {
      auto* m = GameObject::Create("Gap");
      m->GetTransform().SetParent(&go->GetTransform());
      m->GetTransform().SetPosition({x, 0, 0});
    }
    go->AddComponent<Quillmarch::Environment::AvoidObstacle>();
    go->SetActive(true);
    return go;
  }
  AvoidAIController& AvoidBot(Vector3 at) {
    auto* go = GameObject::Create("Bot");
    go->SetActive(false);
    go->SetTag("Character");
    go->GetTransform().SetPosition(at);
    auto* nav = go->AddComponent<NavAgent>();
    nav->SetSpeed(6.0f);
    nav->SetAcceleration(40.0f);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    // Without this child and its NeoColliderCheck the controller logs the message that the last
    // test looks for. The tests still give warnings by calling AvoidObstacle themselves.
    auto* trigger = GameObject::Create("Trigger");
    trigger->GetTransform().SetParent(&go->GetTransform());
    trigger->AddComponent<NeoColliderCheck>()->checkTags = {"Obstacle"};
    auto* c = go->AddComponent<AvoidAIController>();
    go->SetActive(true);
    return *c;
  }
  Collider& ColliderOf(GameObject* go) { return *go->GetComponent<Collider>(); }
};

TEST_F(AvoidTest, IdlesWandersDodgesToTheGapAndHops) {
  auto& bot = AvoidBot({3, 0, 5});
  Step(1, 0.02f);
  EXPECT_EQ(AvoidStateName(bot), "idle");
  // 246 frames are 4.92 s, and ten more make 5.12 s, so the change to wandering falls at about 5
  // s.
  Step(245, 0.02f);
  EXPECT_EQ(AvoidStateName(bot), "idle");
  Step(10, 0.02f);
  EXPECT_EQ(AvoidStateName(bot), "random");
  // A wall with gaps at x = -6 and x = 8 comes: the bot heads for the nearer gap's x.
  GameObject* wall = Obstacle({-6, 8});
  // From x near 3 the gaps are about 9 m and 5 m away, so 8 wins.
  bot.AvoidObstacle(ColliderOf(wall));
  EXPECT_EQ(AvoidStateName(bot), "target");
  EXPECT_NEAR(bot.nav->Destination().x, 8.0f, 0.3f);
  EXPECT_GE(bot.nav->Destination().z, 5.0f - 2.3f);
  EXPECT_LE(bot.nav->Destination().z, 5.0f + 1.3f);
  RunUntil(5.0f, [&] { return AvoidStateName(bot) == "wait"; });
  ASSERT_EQ(AvoidStateName(bot), "wait");
  // Hops every 2 s while it waits, the first 2 s after it began waiting.
  int hops = 0;
  float lastVy = 0;
  for (int f = 0; f < 250; ++f) {
    Step(1, 0.02f);
    float vy = bot.rb->Velocity().y;
    // Counts a hop only as the upward speed crosses 2.5, so the frames of one jump are not counted
    // again. That needs the speed to drop below 2.5 between hops, which the manual slowing below
    // sees to. In 5 s the hops fall at about 2 s and 4 s.
    if (vy > 2.5f && lastVy <= 2.5f) ++hops;
    lastVy = vy;
    bot.rb->SetVelocity({0, vy > 0 ? vy - 1.0f : 0, 0});  // fall back quickly (no gravity here)
  }
  EXPECT_EQ(hops, 2);
  EXPECT_EQ(AvoidStateName(bot), "wait");
}

TEST_F(AvoidTest, OverlappingWarningsFollowTheOldestObstacle) {
  auto& bot = AvoidBot({0, 0, 0});
  Step(1, 0.02f);
  GameObject* first = Obstacle({5});
  GameObject* second = Obstacle({-4});
  GameObject* notAnObstacle = GameObject::Create("Crate");
  notAnObstacle->AddComponent<BoxCollider>();
  // The crate has no AvoidObstacle component and no tag, so it neither changes the state nor
  // enters the queue.
  bot.AvoidObstacle(ColliderOf(notAnObstacle));
  EXPECT_EQ(AvoidStateName(bot), "idle");
  EXPECT_TRUE(bot.avoidQueue.empty());
  bot.AvoidObstacle(ColliderOf(first));
  bot.AvoidObstacle(ColliderOf(second));
  EXPECT_EQ(bot.avoidQueue.size(), 2u);
  EXPECT_NEAR(bot.nav->Destination().x, 5.0f, 0.3f);  // re-entered, still the oldest
  bot.ExitObstacle(ColliderOf(second));               // leaving either drops the oldest
  ASSERT_EQ(bot.avoidQueue.size(), 1u);
  // Each queue entry is one obstacle's list of markers; the second obstacle's only marker is at x
  // = -4.
  EXPECT_NEAR(bot.avoidQueue.front()[0]->Position().x, -4.0f, 1e-4f);
}

TEST_F(AvoidTest, AGapAtTheOriginDoesNotMoveTheBot) {
  auto& bot = AvoidBot({3, 0, 3});
  Step(1, 0.02f);
  // The bot stands at (3, 0, 3), so walking to the marker at (0, 0, 0) would show as a changed
  // destination.
  Vector3 before = bot.nav->Destination();
  bot.AvoidObstacle(ColliderOf(Obstacle({0})));
  EXPECT_EQ(AvoidStateName(bot), "target");
  EXPECT_EQ(bot.nav->Destination(), before);
}

TEST_F(AvoidTest, StunObstaclesStunAndAFallOnlyStopsTheAgent) {
  auto& bot = AvoidBot({0, 0, 0});
  Step(1, 0.02f);
  auto* bar = GameObject::Create("Bar");
  bar->SetTag("StunObstacle");
  Collision c;
  c.gameObject = bar;
  bot.OnCollisionEnter(c);
  EXPECT_EQ(AvoidStateName(bot), "stun");
  EXPECT_FALSE(bot.nav->Enabled());
  // 145 frames are 2.9 s and the next ten make 3.1 s, on either side of a stun of about 3 s.
  Step(145, 0.02f);
  EXPECT_EQ(AvoidStateName(bot), "stun");
  Step(10, 0.02f);
  EXPECT_EQ(AvoidStateName(bot), "random");
  EXPECT_TRUE(bot.nav->Enabled());
  Vector3 at = bot.GetTransform().Position();
  bot.Resurrect();
  EXPECT_FALSE(bot.nav->Enabled());
  EXPECT_EQ(bot.GetTransform().Position(), at);
}

TEST_F(AvoidTest, ALowBarIsHoppedAsItComesCrossedInTheAirAndOtherObstaclesAreNot) {
  auto& bot = AvoidBot({0, 0, 0});
  // Equal bounds leave one possible lead time, so the take-off distance can be worked out below.
  bot.hopLeadMin = bot.hopLeadMax = 0.15f;
  auto* body = bot.GetGameObject().AddComponent<CapsuleCollider>();
  // Centre 0.75 and height 1.5 put the capsule's bottom at the object's own position, so its y
  // reads as the height of the feet.
  body->SetCenter({0, 0.75f, 0});
  body->SetRadius(0.42f);
  body->SetHeight(1.5f);
  // Unlike in the other avoid tests, the body has to come down by itself after the jump.
  bot.rb->SetUseGravity(true);
  bot.rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  bot.nav->SetRadius(0.42f);
  Step(10, 0.02f);
  // A bar along x, coming down -z at 4 m/s (its warning volume's frame is the bar's).
  auto sweep = [&](bool hopOver) {
    GameObject* bar = Obstacle({3});
    auto* o = bar->GetComponent<Quillmarch::Environment::AvoidObstacle>();
    o->hopOver = hopOver;
    o->barHalfDepth = 0.175f;
    bar->GetTransform().SetPosition({0, 0.6f, bot.GetTransform().Position().z + 4.0f});
    bot.AvoidObstacle(ColliderOf(bar));
    return bar;
  };
  GameObject* bar = sweep(true);
  const float reach = 0.175f + 0.42f;  // bar line to the bot's side
  // Both start outside the expected range, so a value that was never measured fails or stands out.
  float gapAtTakeOff = -1, lowestWhileCrossing = 10;
  bool hopped = false;
  for (int f = 0; f < 150; ++f) {
    Vector3 p = bar->GetTransform().Position();
    // 4 m/s for 0.02 s is 0.08 m a frame, moved before the step so that the bot sees the bar where
    // it now is.
    bar->GetTransform().SetPosition({p.x, p.y, p.z - 4.0f * 0.02f});
    Step(1, 0.02f);
    const Vector3 at = bot.GetTransform().Position();
    const float dz = bar->GetTransform().Position().z - at.z;
    if (!hopped && AvoidStateName(bot) == "hop") {
      hopped = true;
      // Distance from the bar's near side to the bot's side. The two close by 6.5 x 0.02 = 0.13 m
      // a frame, which the 0.15 m tolerance below allows for.
      gapAtTakeOff = dz - reach;
      EXPECT_FALSE(bot.nav->Enabled()) << "the agent lets go for the jump";
      EXPECT_GT(bot.rb->Velocity().y, 4.0f);
      EXPECT_NEAR(bot.rb->Velocity().z, 2.5f, 0.3f) << "toward the bar";
      EXPECT_NEAR(bot.rb->Velocity().x, 0.0f, 0.3f);
    }
    // Height counts only while bar and body overlap in depth, within 0.595 m either way.
    if (std::abs(dz) < reach) lowestWhileCrossing = std::min(lowestWhileCrossing, at.y);
    if (dz < -3.0f) break;
  }
  ASSERT_TRUE(hopped);
  // 0.15 s ahead at a closing speed of 4 + 2.5 m/s, give or take a frame's travel.
  EXPECT_NEAR(gapAtTakeOff, 6.5f * 0.15f, 0.15f);
  EXPECT_GT(lowestWhileCrossing, 0.5f) << "over the bar's top (0.475 m) while it passes";
  bot.ExitObstacle(ColliderOf(bar));
  RunUntil(2.0f, [&] { return AvoidStateName(bot) == "wait"; });
  EXPECT_EQ(AvoidStateName(bot), "wait") << "down again, waiting";
  EXPECT_TRUE(bot.nav->Enabled());
  EXPECT_NEAR(bot.GetTransform().Position().y, 0.0f, 0.1f);

  // A wall (not for hopping) coming the same way: stepped aside from, never hopped.
  GameObject* wall = sweep(false);
  // 100 frames carry the wall 8 m, from 4 m in front of the bot to well past it.
  for (int f = 0; f < 100; ++f) {
    Vector3 p = wall->GetTransform().Position();
    wall->GetTransform().SetPosition({p.x, p.y, p.z - 4.0f * 0.02f});
    Step(1, 0.02f);
    ASSERT_NE(AvoidStateName(bot), "hop") << f;
  }
}

TEST_F(AvoidTest, AWarningWhileStunnedIsQueuedAndTheStunRunsItsCourse) {
  auto& bot = AvoidBot({0, 0, 0});
  Step(1, 0.02f);
  auto* bar = GameObject::Create("Bar");
  bar->SetTag("StunObstacle");
  Collision c;
  c.gameObject = bar;
  bot.OnCollisionEnter(c);
  ASSERT_EQ(AvoidStateName(bot), "stun");
  bot.AvoidObstacle(ColliderOf(Obstacle({5})));
  EXPECT_EQ(AvoidStateName(bot), "stun") << "no walking while the agent is off";
  EXPECT_EQ(bot.avoidQueue.size(), 1u);
  RunUntil(4.0f, [&] { return AvoidStateName(bot) != "stun"; });
  // The queued warning does not send the bot off by itself: it gets up wandering, and only a new
  // warning makes it walk to a gap.
  EXPECT_EQ(AvoidStateName(bot), "random");
  EXPECT_TRUE(bot.nav->Enabled());
  // Placed at the same x as the first obstacle, so 5 is the right destination whichever of the two
  // is followed.
  bot.AvoidObstacle(ColliderOf(Obstacle({5})));
  EXPECT_EQ(AvoidStateName(bot), "target") << "on its feet, the next warning sends it";
  EXPECT_NEAR(bot.nav->Destination().x, 5.0f, 0.3f);
}

TEST_F(AvoidTest, ABotWithoutItsTriggerSaysSo) {
  LogCapture log;
  auto* go = GameObject::Create("Bot");
  go->AddComponent<NavAgent>();
  auto* c = go->AddComponent<AvoidAIController>();
  Step(2);
  EXPECT_TRUE(log.Contains("AI Controller : NeoColliderCheck component not found on Trigger object!"));
  // The missing trigger is reported but does not stop the state machine from starting.
  EXPECT_EQ(AvoidStateName(*c), "idle");
}

}  // namespace
