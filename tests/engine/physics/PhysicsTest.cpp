// Physics: bodies under gravity, friction and forces; kinematic pushes; contact and
// trigger events recorded in a log; queries; the layer matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerBoxCollision.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneLoader.h"
#include "support/EngineFixture.h"
#include "nlohmann/json.hpp"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;

/// Records every physics message its object receives as "<step> <object> <event> <other>".
class EventRecorder : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  std::vector<Collision> enters;  // copies of collision enters (contacts copied too)
  std::vector<ContactPoint> enterContacts;

  void OnCollisionEnter(const Collision& c) override {
    Add("collision-enter", *c.collider);
    Collision copy = c;
    enterContacts.assign(c.contacts.begin(), c.contacts.end());
    enters.push_back(copy);
  }
  void OnCollisionStay(const Collision& c) override { Add("collision-stay", *c.collider); }
  void OnCollisionExit(const Collision& c) override { Add("collision-exit", *c.collider); }
  void OnTriggerEnter(Collider& o) override { Add("trigger-enter", o); }
  void OnTriggerStay(Collider& o) override { Add("trigger-stay", o); }
  void OnTriggerExit(Collider& o) override { Add("trigger-exit", o); }

 private:
  void Add(const char* what, Collider& other) {
    if (!log) return;
    uint64_t step = Engine::Current().GetModule<PhysicsWorld>().StepCount();
    log->push_back(std::to_string(step) + " " + Name() + " " + what + " " + other.Name());
  }
};

/// Reacts to a trigger enter by destroying or deactivating the other object, or its own.
class Reactor : public Component {
 public:
  enum class Act { DestroyOther, DeactivateOther, DeactivateSelf, DisableOtherCollider };
  Act act = Act::DestroyOther;
  void OnTriggerEnter(Collider& other) override {
    switch (act) {
      case Act::DestroyOther: Object::Destroy(&other.GetGameObject()); break;
      case Act::DeactivateOther: other.GetGameObject().SetActive(false); break;
      case Act::DeactivateSelf: GetGameObject().SetActive(false); break;
      case Act::DisableOtherCollider: other.SetEnabled(false); break;
    }
  }
};

/// Blows up on its first impact, pushing what it hit (a fruit bomb).
class Bomb : public Component {
 public:
  void OnCollisionEnter(const Collision& c) override {
    if (c.rigidbody && c.ContactCount() > 0) {
      Vector3 away = c.GetContact(0).point - GetTransform().Position();
      c.rigidbody->AddForce(Vector3(away.x, 0, away.z).Normalized() * 5.0f, ForceMode::Impulse);
    }
    Object::Destroy(&GetGameObject());
  }
};

/// Turns its transform about the world vertical every fixed step (a kinematic sweeper).
class Spinner : public Component {
 public:
  float degreesPerSecond = 200.0f;
  void FixedUpdate() override {
    GetTransform().SetRotation(Quaternion::AngleAxis(degreesPerSecond * kStep, Vector3::Up()) *
                               GetTransform().Rotation());
  }
};

class PhysicsTest : public qmtest::EngineTest {
 protected:
  GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, int layer = Layers::Default) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->GetTransform().SetPosition(pos);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
  }
  GameObject* Ball(const std::string& name, Vector3 pos, float radius = 0.5f, int layer = Layers::Default) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->GetTransform().SetPosition(pos);
    go->AddComponent<SphereCollider>()->SetRadius(radius);
    go->AddComponent<Rigidbody>();
    return go;
  }
  EventRecorder* Record(GameObject* go) {
    auto* r = go->AddComponent<EventRecorder>();
    r->log = &m_Log;
    return r;
  }
  /// Runs whole fixed steps (three frames of 1/60 s are 2.5 steps; use the fixed step itself).
  void Steps(int n) { Step(n, kStep); }
  int Count(const std::string& needle) const {
    int n = 0;
    for (auto& l : m_Log)
      if (l.find(needle) != std::string::npos) ++n;
    return n;
  }
  std::vector<std::string> m_Log;
};

TEST_F(PhysicsTest, SphereFallingOntoBoxComesToRest) {
  Box("Floor", {0, 0, 0}, {10, 1, 10});
  GameObject* ball = Ball("Ball", {0, 3, 0});
  Steps(150);
  auto* rb = ball->GetComponent<Rigidbody>();
  EXPECT_NEAR(ball->GetTransform().Position().y, 1.0f, 0.05f);  // top at 0.5 plus the radius
  EXPECT_LT(rb->Velocity().Magnitude(), 0.05f);
  EXPECT_NEAR(ball->GetTransform().Position().x, 0.0f, 1e-3f);
}

TEST_F(PhysicsTest, CapsuleWithRotationLockedSlidesUnderFrictionAndStops) {
  Box("Floor", {0, -0.5f, 0}, {100, 1, 100});
  GameObject* runner = GameObject::Create("Runner");
  runner->GetTransform().SetPosition({0, 1.0f, 0});
  runner->AddComponent<CapsuleCollider>();
  auto* rb = runner->AddComponent<Rigidbody>();
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  Steps(25);  // settle
  rb->SetVelocity({5, 0, 0});
  Steps(150);
  Vector3 p = runner->GetTransform().Position();
  // Friction 0.6 x 0.6 decelerates at 0.36 g: it stops after 25 / (2 x 3.53) = 3.5 m.
  EXPECT_NEAR(p.x, 3.5f, 0.6f);
  EXPECT_LT(rb->Velocity().Magnitude(), 0.05f);
  EXPECT_NEAR(p.y, 1.0f, 0.05f);
  EXPECT_TRUE(runner->GetTransform().Rotation() == Quaternion::Identity());  // it slid, never tipped or rolled
}

TEST_F(PhysicsTest, ForceModesScaleByMassOrNot) {
  struct Case {
    ForceMode mode;
    float mass;
    float expectedDv;  // after one fixed step, for a push of 2 along x
  } cases[] = {
      {ForceMode::Impulse, 4.0f, 0.5f},
      {ForceMode::VelocityChange, 4.0f, 2.0f},
      {ForceMode::Force, 4.0f, 2.0f / 4.0f * kStep},
      {ForceMode::Acceleration, 4.0f, 2.0f * kStep},
      {ForceMode::Impulse, 1.0f, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    GameObject* go = Ball("Probe", {0, 10, 0});
    auto* rb = go->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetMass(c.mass);
    Steps(1);
    rb->AddForce({2, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(rb->Velocity().x, c.expectedDv, 1e-4f);
    Object::Destroy(go);
    Steps(1);
  }
}

TEST_F(PhysicsTest, DragDividesVelocityEachStep) {
  for (float drag : {0.0f, 2.0f, 10.0f}) {
    SCOPED_TRACE(drag);
    GameObject* go = Ball("Probe", {0, 10, 0});
    auto* rb = go->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetDrag(drag);
    rb->SetVelocity({10, 0, 0});
    Steps(5);
    EXPECT_NEAR(rb->Velocity().x, 10.0f * std::pow(1.0f / (1.0f + drag * kStep), 5.0f), 1e-3f);
    Object::Destroy(go);
    Steps(1);
  }
}

TEST_F(PhysicsTest, TriggerEnterStayExitArriveOncePerStep) {
  GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  Record(zone);
  GameObject* ball = Ball("Ball", {-3, 0, 0}, 0.25f);
  Record(ball);
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({5, 0, 0});  // 0.1 m per step: inside from x = -1.25 to 1.25
  Steps(80);

  ASSERT_EQ(Count("Zone trigger-enter Ball"), 1);
  ASSERT_EQ(Count("Ball trigger-enter Zone"), 1);
  ASSERT_EQ(Count("Zone trigger-exit Ball"), 1);
  EXPECT_EQ(Count("Ball trigger-exit Zone"), 1);
  EXPECT_EQ(Count("collision"), 0);  // a trigger never collides
  // One message per step for the zone: enter, one stay per step inside, exit.
  std::vector<uint64_t> steps;
  for (auto& l : m_Log)
    if (l.find(" Zone ") != std::string::npos) steps.push_back(std::stoull(l));
  for (size_t i = 1; i < steps.size(); ++i) EXPECT_EQ(steps[i], steps[i - 1] + 1) << m_Log[i];
  int stays = Count("Zone trigger-stay Ball");
  EXPECT_NEAR(stays, 25, 2);
  EXPECT_NE(m_Log.front().find("trigger-enter"), std::string::npos);
  // The ball went through untouched.
  EXPECT_NEAR(rb->Velocity().x, 5.0f, 1e-4f);
}

/// Hears only the exit (a sensor that resets when it is left), counting every message it gets.
class ExitOnly : public Component {
 public:
  int exits = 0;
  void OnTriggerExit(Collider&) override { ++exits; }
};

TEST_F(PhysicsTest, EachMessageReachesTheComponentsThatHandleIt) {
  // The zone's object carries components without handlers, one with only the exit and a
  // full recorder added after them: skipping the ones that do not listen to the stays
  // must not skip the exit, nor anyone behind them.
  GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  auto* exitOnly = zone->AddComponent<ExitOnly>();
  zone->AddComponent<Spinner>()->degreesPerSecond = 0.0f;
  Record(zone);
  GameObject* ball = Ball("Ball", {-3, 0, 0}, 0.25f);
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({5, 0, 0});
  Steps(40);  // in and well inside
  EXPECT_EQ(exitOnly->exits, 0);
  // A handler added while the pair stays gets the next stay.
  Record(ball);
  Steps(40);
  EXPECT_EQ(exitOnly->exits, 1);
  EXPECT_EQ(Count("Zone trigger-enter Ball"), 1);
  EXPECT_EQ(Count("Zone trigger-exit Ball"), 1);
  EXPECT_NEAR(Count("Zone trigger-stay Ball"), 25, 2);
  EXPECT_GE(Count("Ball trigger-stay Zone"), 1);
  EXPECT_EQ(Count("Ball trigger-exit Zone"), 1);
}

TEST_F(PhysicsTest, MessagesFollowTheHandlersAsComponentsComeAndGo) {
  // A cart (a body) carries a probe (a trigger on a child object) through a zone. Which of
  // the three objects hear the stays changes step by step as handlers join and leave, on
  // the probe's own object, on its body's object and on the zone; each hears them from the
  // step after its handler came until the step its handler went.
  GameObject* zone = Box("Zone", {0, 0, 0}, {6, 2, 2});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  zone->AddComponent<Spinner>()->degreesPerSecond = 0.0f;  // listens to nothing
  GameObject* cart = GameObject::Create("Cart");
  cart->GetTransform().SetPosition({-3.5f, 0, 0});
  auto* rb = cart->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({1, 0, 0});  // 0.02 m per step: inside for about 300 steps
  GameObject* probe = GameObject::Create("Probe");
  probe->GetTransform().SetParent(&cart->GetTransform(), false);
  probe->AddComponent<SphereCollider>()->SetRadius(0.25f);
  probe->GetComponent<SphereCollider>()->SetIsTrigger(true);
  probe->AddComponent<ExitOnly>();
  Steps(60);  // well inside: nobody has heard a stay
  ASSERT_TRUE(m_Log.empty());
  struct Phase {
    const char* what;
    GameObject* target;  // gains a recorder (or, with `remove`, loses the one it has)
    bool remove;
    std::vector<std::string> hear;  // who hears the stays afterwards
  };
  const std::vector<Phase> phases = {
      {"the body's object gains a handler", cart, false, {"Cart trigger-stay Zone"}},
      {"the probe's own object gains one", probe, false, {"Cart trigger-stay Zone", "Probe trigger-stay Zone"}},
      {"the zone gains one", zone, false, {"Cart trigger-stay Zone", "Probe trigger-stay Zone", "Zone trigger-stay Probe"}},
      {"the body's object loses its handler", cart, true, {"Probe trigger-stay Zone", "Zone trigger-stay Probe"}},
      {"the zone loses its one", zone, true, {"Probe trigger-stay Zone"}},
  };
  for (const Phase& phase : phases) {
    SCOPED_TRACE(phase.what);
    if (phase.remove)
      Object::Destroy(phase.target->GetComponent<EventRecorder>());
    else
      Record(phase.target);
    Steps(1);  // (a removal waits for the sweep at the frame's end)
    m_Log.clear();
    Steps(5);
    std::map<std::string, int> heard;
    for (const auto& l : m_Log) heard[l.substr(l.find(' ') + 1)]++;
    std::map<std::string, int> expected;
    for (const auto& h : phase.hear) expected[h] = 5;
    EXPECT_EQ(heard, expected);
  }
  // Out of the zone: the probe's exit reaches its recorder and the exit-only handler.
  Steps(300);
  EXPECT_EQ(Count("Probe trigger-exit Zone"), 1);
  EXPECT_EQ(probe->GetComponent<ExitOnly>()->exits, 1);
  EXPECT_EQ(Count("Cart"), 0);
  EXPECT_EQ(Count("Zone trigger"), 0);
}

TEST_F(PhysicsTest, TurningBodyKeepsItsArmWhereItsTransformsPutIt) {
  // A kinematic hub turned every step with an arm on a child object, 2 m out along +x.
  GameObject* hub = GameObject::Create("Hub");
  hub->AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* spin = hub->AddComponent<Spinner>();
  spin->degreesPerSecond = 90.0f;
  GameObject* arm = GameObject::Create("Arm");
  arm->GetTransform().SetParent(&hub->GetTransform(), false);
  arm->GetTransform().SetLocalPosition({2, 0, 0});
  auto* armCol = arm->AddComponent<BoxCollider>();
  armCol->SetSize({0.5f, 0.5f, 0.5f});
  auto armHitAt = [&](Vector3 from) {
    RaycastHit hit;
    return Physics::Raycast(from + Vector3(0, 5, 0), {0, -1, 0}, 10, Layers::Everything, &hit) && hit.collider == armCol;
  };
  Steps(50);  // a turn of 90 degrees: the arm is now along -z
  Vector3 at = arm->GetTransform().Position();
  EXPECT_NEAR(at.z, -2.0f, 0.05f);
  Steps(1);
  EXPECT_TRUE(armHitAt(arm->GetTransform().Position()));
  // Moved further out on the hub: the body's shape follows.
  spin->degreesPerSecond = 0.0f;
  arm->GetTransform().SetLocalPosition({4, 0, 0});
  Steps(1);
  EXPECT_TRUE(armHitAt(arm->GetTransform().Position()));
  EXPECT_FALSE(armHitAt(at));
}

TEST_F(PhysicsTest, TriggerExitArrivesWhenTheOtherLeavesForAnyReason) {
  enum class Leave { Destroy, Deactivate, DisableCollider, DisableZone };
  for (Leave how : {Leave::Destroy, Leave::Deactivate, Leave::DisableCollider, Leave::DisableZone}) {
    SCOPED_TRACE(static_cast<int>(how));
    m_Log.clear();
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Record(zone);
    GameObject* ball = Ball("Ball", {0, 0, 0}, 0.25f);
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    Steps(3);
    ASSERT_EQ(Count("Zone trigger-enter Ball"), 1);
    switch (how) {
      case Leave::Destroy: Object::Destroy(ball); break;
      case Leave::Deactivate: ball->SetActive(false); break;
      case Leave::DisableCollider: ball->GetComponent<SphereCollider>()->SetEnabled(false); break;
      case Leave::DisableZone: zone->GetComponent<BoxCollider>()->SetEnabled(false); break;
    }
    Steps(3);
    EXPECT_EQ(Count("Zone trigger-exit Ball"), 1);
    EXPECT_EQ(Count("Zone trigger-enter Ball"), 1);
    int staysAfterExit = 0;
    bool exited = false;
    for (auto& l : m_Log) {
      if (l.find("exit") != std::string::npos) exited = true;
      if (exited && l.find("stay") != std::string::npos) ++staysAfterExit;
    }
    EXPECT_EQ(staysAfterExit, 0);
    Object::Destroy(zone);
    if (how != Leave::Destroy) Object::Destroy(ball);
    Steps(1);
  }
}

TEST_F(PhysicsTest, HandlersMayDestroyOrDeactivateWhatTheyTouch) {
  for (Reactor::Act act : {Reactor::Act::DestroyOther, Reactor::Act::DeactivateOther, Reactor::Act::DeactivateSelf,
                           Reactor::Act::DisableOtherCollider}) {
    SCOPED_TRACE(static_cast<int>(act));
    m_Log.clear();
    GameObject* zone = Box("Zone", {0, 0, 0}, {4, 4, 4});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    zone->AddComponent<Reactor>()->act = act;
    Record(zone);
    // Two balls enter in the same step: the handler's change lands between their events.
    GameObject* a = Ball("BallA", {-0.5f, 0, 0}, 0.25f);
    GameObject* b = Ball("BallB", {0.5f, 0, 0}, 0.25f);
    Record(a);
    Record(b);
    for (GameObject* g : {a, b}) g->GetComponent<Rigidbody>()->SetUseGravity(false);
    Ref<GameObject> ra(a), rb(b);
    Steps(4);
    if (act == Reactor::Act::DeactivateSelf) {
      // The zone went dark in its first enter, before its recorder heard it. BallA heard
      // the enter and so hears the exit; BallB's enter was still queued and both are dropped.
      EXPECT_EQ(Count(" Zone "), 0);
      EXPECT_EQ(Count("BallA trigger-enter Zone"), 1);
      EXPECT_EQ(Count("BallA trigger-exit Zone"), 1);
      EXPECT_EQ(Count("BallB"), 0);
    } else {
      EXPECT_EQ(Count("Zone trigger-enter"), 2);
      EXPECT_EQ(Count("Zone trigger-exit BallA"), 1);
      EXPECT_EQ(Count("Zone trigger-exit BallB"), 1);
    }
    EXPECT_EQ(Count("stay"), 0);
    for (Ref<GameObject> g : {Ref<GameObject>(zone), ra, rb}) Object::Destroy(g.Get());  // null once destroyed
    Steps(1);
  }
}

TEST_F(PhysicsTest, ReactivatedColliderEntersAgain) {
  GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  Record(zone);
  GameObject* ball = Ball("Ball", {0, 0, 0}, 0.25f);
  ball->GetComponent<Rigidbody>()->SetUseGravity(false);
  Steps(2);
  ball->SetActive(false);
  Steps(2);
  ball->SetActive(true);
  Steps(2);
  EXPECT_EQ(Count("Zone trigger-enter Ball"), 2);
  EXPECT_EQ(Count("Zone trigger-exit Ball"), 1);
}

TEST_F(PhysicsTest, CollisionEnterCarriesAContactPointOnTheSurface) {
  GameObject* floor = Box("Floor", {0, 0, 0}, {10, 1, 10});
  EventRecorder* floorLog = Record(floor);
  GameObject* ball = Ball("Ball", {1, 2, -1});
  EventRecorder* ballLog = Record(ball);
  Steps(60);
  ASSERT_EQ(ballLog->enters.size(), 1u);
  ASSERT_EQ(floorLog->enters.size(), 1u);
  const Collision& c = ballLog->enters[0];
  EXPECT_EQ(c.gameObject, floor);
  EXPECT_EQ(c.rigidbody, nullptr);
  ASSERT_FALSE(ballLog->enterContacts.empty());
  const ContactPoint& p = ballLog->enterContacts[0];
  EXPECT_NEAR(p.point.y, 0.5f, 0.05f);  // the floor's top face
  EXPECT_NEAR(p.point.x, 1.0f, 0.05f);
  EXPECT_NEAR(p.point.z, -1.0f, 0.05f);
  EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // pushes the ball up
  EXPECT_LT(c.relativeVelocity.y, -1.0f);  // it was falling onto the floor
  EXPECT_NEAR(floorLog->enterContacts[0].normal.y, -1.0f, 1e-3f);
  EXPECT_EQ(floorLog->enters[0].rigidbody, ball->GetComponent<Rigidbody>());
  EXPECT_GT(Count("Ball collision-stay Floor"), 10);
}

TEST_F(PhysicsTest, ABombDestroyedOnImpactLeavesCleanExits) {
  GameObject* floor = Box("Floor", {0, 0, 0}, {20, 1, 20});
  Record(floor);
  GameObject* target = Box("Target", {0.8f, 1.0f, 0}, {1, 1, 1});
  target->AddComponent<Rigidbody>();
  Record(target);
  GameObject* bomb = Ball("Bomb", {0, 3, 0}, 0.5f);
  bomb->AddComponent<Bomb>();
  Steps(60);
  EXPECT_EQ(Count("Floor collision-enter Bomb") + Count("Target collision-enter Bomb"), 1);
  EXPECT_EQ(Count("Floor collision-exit Bomb") + Count("Target collision-exit Bomb"), 1);
  EXPECT_EQ(Count("stay Bomb"), 0);
  EXPECT_GT(target->GetTransform().Position().x, 1.2f);  // thrown away from the blast
}

TEST_F(PhysicsTest, KinematicBarTurnedThroughItsTransformPushesADynamicBody) {
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  GameObject* bar = Box("Bar", {0, 0.5f, 0}, {8, 0.5f, 0.5f});
  bar->AddComponent<Rigidbody>()->SetIsKinematic(true);
  bar->AddComponent<Spinner>();
  // A positive turn about +y swings the bar's +x end toward -z.
  GameObject* crate = Box("Crate", {2.5f, 0.5f, -1.0f}, {1, 1, 1});
  crate->AddComponent<Rigidbody>();
  EventRecorder* log = Record(crate);
  Steps(25);
  Vector3 p = crate->GetTransform().Position();
  float startDist = Vector3(2.5f, 0, -1.0f).Magnitude();
  EXPECT_GT(Vector3(p.x, 0, p.z).Magnitude() - startDist, 0.3f);  // thrown outward
  EXPECT_GE(Count("Crate collision-enter Bar"), 1);
  // The bar's velocity came from its motion, so the contact had a relative velocity.
  bool fast = false;
  for (auto& e : log->enters) fast = fast || (e.collider->Name() == "Bar" && e.relativeVelocity.Magnitude() > 0.5f);
  EXPECT_TRUE(fast);
  EXPECT_NE(bar->GetTransform().Rotation(), Quaternion::Identity());
}

TEST_F(PhysicsTest, OverlapSphereFindsTriggersOnlyWhenAsked) {
  GameObject* solid = Box("Solid", {0, 0, 0}, {1, 1, 1}, Layers::Wall);
  GameObject* zone = Box("Zone", {1, 0, 0}, {1, 1, 1}, Layers::Trigger);
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  Box("Far", {10, 0, 0}, {1, 1, 1});
  struct Case {
    uint32_t mask;
    bool triggers;
    std::vector<GameObject*> expected;
  } cases[] = {
      {Layers::Everything, true, {solid, zone}},
      {Layers::Everything, false, {solid}},
      {Layers::GetMask({"Trigger"}), true, {zone}},
      {Layers::GetMask({"Ground"}), true, {}},
  };
  for (const Case& c : cases) {
    auto found = Physics::OverlapSphere({0.5f, 0, 0}, 0.75f, c.mask, c.triggers);
    std::vector<GameObject*> objs;
    for (Collider* col : found) objs.push_back(&col->GetGameObject());
    std::sort(objs.begin(), objs.end());
    auto want = c.expected;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(objs, want);
  }
}

TEST_F(PhysicsTest, OverlapBoxIsTurnedAndCanAskForMovingBodiesOnly) {
  // A floor, a falling ball and a kinematic crate, all reaching into a thin slab over the
  // floor; a ball just off the slab's corner, which only the turned slab misses.
  GameObject* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, Layers::Ground);
  GameObject* ball = Ball("Ball", {0, 0.4f, 0}, 0.5f);
  GameObject* crate = Box("Crate", {2, 0.4f, 0}, {1, 1, 1});
  crate->AddComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject* corner = Ball("Corner", {3.7f, 0.4f, 3.7f}, 0.5f);
  GameObject* zone = Box("Zone", {-2, 0.4f, 0}, {1, 1, 1});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  struct Case {
    const char* what;
    Quaternion rot;
    bool movingOnly;
    std::vector<GameObject*> expected;
  } cases[] = {
      {"square", Quaternion::Identity(), false, {floor, ball, crate, corner}},
      {"turned", Quaternion::Euler(0, 45, 0), false, {floor, ball, crate}},
      {"moving bodies", Quaternion::Identity(), true, {ball, corner}},
  };
  std::vector<Collider*> found;
  for (const Case& c : cases) {
    if (c.movingOnly)
      Physics::OverlapBoxMovingBodiesNonAlloc({0, 0.1f, 0}, {3.5f, 0.15f, 3.5f}, c.rot, found);
    else
      Physics::OverlapBoxNonAlloc({0, 0.1f, 0}, {3.5f, 0.15f, 3.5f}, c.rot, found, Layers::Everything, false);
    std::vector<GameObject*> objs;
    for (Collider* col : found) objs.push_back(&col->GetGameObject());
    std::sort(objs.begin(), objs.end());
    auto want = c.expected;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(objs, want) << c.what;
  }
}

TEST_F(PhysicsTest, RaycastHitsTheNearestAcceptedSurface) {
  Box("Floor", {0, 0, 0}, {10, 1, 10}, Layers::Ground);
  GameObject* crate = Box("Crate", {0, 1.5f, 0}, {1, 1, 1}, Layers::Obstacle);
  GameObject* zone = Box("Zone", {0, 4, 0}, {2, 1, 2});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, Layers::Everything, &hit));
  EXPECT_EQ(&hit.collider->GetGameObject(), crate);
  EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, Layers::GetMask({"Ground"}), &hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, Layers::Everything, &hit, true));
  EXPECT_EQ(&hit.collider->GetGameObject(), zone);
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 5.0f));
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 1, 0}, 100));
}

TEST_F(PhysicsTest, LayerMatrixIgnoresAPair) {
  for (bool ignore : {false, true}) {
    SCOPED_TRACE(ignore);
    m_Log.clear();
    Physics::IgnoreLayerCollision(Layers::Player, Layers::Ground, ignore);
    EXPECT_EQ(Physics::GetIgnoreLayerCollision(Layers::Ground, Layers::Player), ignore);
    GameObject* floor = Box("Floor", {0, 0, 0}, {10, 1, 10}, Layers::Ground);
    GameObject* ball = Ball("Ball", {0, 2, 0}, 0.5f, Layers::Player);
    Record(ball);
    Steps(60);
    if (ignore) {
      EXPECT_LT(ball->GetTransform().Position().y, -1.0f);
      EXPECT_EQ(Count("collision"), 0);
    } else {
      EXPECT_NEAR(ball->GetTransform().Position().y, 1.0f, 0.05f);
      EXPECT_EQ(Count("collision-enter"), 1);
    }
    Object::Destroy(floor);
    Object::Destroy(ball);
    Steps(1);
  }
}

TEST_F(PhysicsTest, ChildColliderOfABodyIsPartOfItAndReportsToBoth) {
  Box("Floor", {0, 0, 0}, {20, 1, 20});
  GameObject* root = GameObject::Create("Body");
  root->GetTransform().SetPosition({0, 3, 0});
  auto* rb = root->AddComponent<Rigidbody>();
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  GameObject* foot = GameObject::Create("Foot");
  foot->GetTransform().SetParent(&root->GetTransform(), false);
  foot->GetTransform().SetLocalPosition({0, -1, 0});
  auto* footCol = foot->AddComponent<SphereCollider>();
  Record(root);
  Record(foot);
  Steps(100);
  EXPECT_EQ(footCol->AttachedRigidbody(), rb);
  // The foot (radius 0.5, one below the root) stands on the floor's top at 0.5.
  EXPECT_NEAR(root->GetTransform().Position().y, 2.0f, 0.05f);
  EXPECT_EQ(Count("Body collision-enter Floor"), 1);
  EXPECT_EQ(Count("Foot collision-enter Floor"), 1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0.2f, 5, 0}, {0, -1, 0}, 10, Layers::Everything, &hit));
  EXPECT_EQ(hit.collider, footCol);  // the compound's child, not the body as a whole
  std::vector<Collider*> found;
  Physics::OverlapSphereNonAlloc({0, 1, 0}, 0.1f, found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], footCol);
}

TEST_F(PhysicsTest, SensorUnderATurningModelFollowsItAndIgnoresItsOwnBody) {
  Box("Wall", {1.9f, 0, 0}, {1, 1, 1});
  GameObject* root = GameObject::Create("Bean");
  root->AddComponent<CapsuleCollider>();
  auto* rb = root->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetConstraints(RigidbodyConstraints::FreezeAll);
  GameObject* model = GameObject::Create("Model");
  model->GetTransform().SetParent(&root->GetTransform(), false);
  GameObject* front = GameObject::Create("Front");
  front->GetTransform().SetParent(&model->GetTransform(), false);
  front->GetTransform().SetLocalPosition({0, 0, 1});
  auto* sensor = front->AddComponent<BoxCollider>();
  sensor->SetIsTrigger(true);
  Record(root);
  Record(front);
  Steps(3);
  EXPECT_TRUE(m_Log.empty()) << m_Log.front();  // facing +z: nothing ahead, and never its own capsule
  EXPECT_EQ(sensor->AttachedRigidbody(), rb);
  model->GetTransform().SetLocalRotation(Quaternion::AngleAxis(90, Vector3::Up()));  // now facing +x
  Steps(3);
  EXPECT_EQ(Count("Front trigger-enter Wall"), 1);
  EXPECT_EQ(Count("Bean trigger-enter Wall"), 1);  // the body's object hears its sensor too
  model->GetTransform().SetLocalRotation(Quaternion::Identity());
  Steps(2);
  EXPECT_EQ(Count("Front trigger-exit Wall"), 1);
  EXPECT_EQ(Count("Bean"), Count("Front"));
  EXPECT_EQ(Count("Bean trigger-enter Bean"), 0);
}

TEST_F(PhysicsTest, SensorBoxOnABodyCrossesATileOncePerPass) {
  // A character's ground sensor running over a tile trigger, square to it and turned.
  for (float turn : {0.0f, 45.0f, 30.0f}) {
    SCOPED_TRACE(turn);
    m_Log.clear();
    GameObject* tile = Box("Tile", {0, 0, 0}, {2, 0.2f, 2});
    tile->GetTransform().SetRotation(Quaternion::AngleAxis(turn, Vector3::Up()));
    tile->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Record(tile);
    GameObject* runner = GameObject::Create("Runner");
    runner->GetTransform().SetPosition({-4, 0.15f, 0.3f});
    auto* rb = runner->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    GameObject* feet = GameObject::Create("Feet");
    feet->GetTransform().SetParent(&runner->GetTransform(), false);
    auto* sensor = feet->AddComponent<BoxCollider>();
    sensor->SetSize({0.5f, 0.16f, 0.5f});
    sensor->SetIsTrigger(true);
    Record(feet);
    Steps(1);
    rb->SetVelocity({5, 0, 0});  // 0.1 m per step
    Steps(80);
    EXPECT_EQ(Count("Tile trigger-enter Feet"), 1);
    EXPECT_EQ(Count("Tile trigger-exit Feet"), 1);
    EXPECT_EQ(Count("Feet trigger-enter Tile"), 1);
    EXPECT_EQ(Count("Feet trigger-exit Tile"), 1);
    // Square to the path it stays over the tile's width plus the sensor's: 2.5 m.
    if (turn == 0.0f) {
      EXPECT_NEAR(Count("Tile trigger-stay Feet"), 25, 2);
    }
    Object::Destroy(tile);
    Object::Destroy(runner);
    Steps(1);
  }
}

TEST_F(PhysicsTest, SensorsOfOneBodyEachReportWhatTheyTouchAndNothingElse) {
  // Two beans with a capsule and front, back and ground sensors, as the characters carry
  // them: each sensor hears what overlaps it (the floor, a wall, a zone, the other bean's
  // capsule and sensors), never its own body or a sibling; queries find them one by one.
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, Layers::Ground);
  GameObject* wall = Box("Wall", {0, 0.6f, 2.0f}, {4, 1, 0.5f}, Layers::Wall);
  Record(wall);
  GameObject* zone = Box("Zone", {-3, 0.5f, 0}, {1, 1, 1}, Layers::Trigger);
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  Record(zone);
  std::map<std::string, GameObject*> sensors;
  // Lines that read "<step> <text>" exactly ("A" is not "ABack").
  auto Exactly = [&](const std::string& text) {
    int n = 0;
    for (const auto& l : m_Log) n += l.size() > text.size() && l.compare(l.find(' ') + 1, std::string::npos, text) == 0;
    return n;
  };
  auto bean = [&](const std::string& name, Vector3 at) {
    GameObject* root = GameObject::Create(name);
    root->GetTransform().SetPosition(at);
    auto* capsule = root->AddComponent<CapsuleCollider>();
    capsule->SetCenter({0, 0.75f, 0});
    capsule->SetRadius(0.42f);
    capsule->SetHeight(1.5f);
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetConstraints(RigidbodyConstraints::FreezeAll);
    GameObject* model = GameObject::Create(name + "Model");
    model->GetTransform().SetParent(&root->GetTransform(), false);
    auto sensor = [&](const std::string& part, Vector3 local, Vector3 size) {
      GameObject* go = GameObject::Create(name + part);
      go->GetTransform().SetParent(&model->GetTransform(), false);
      go->GetTransform().SetLocalPosition(local);
      auto* box = go->AddComponent<BoxCollider>();
      box->SetSize(size);
      box->SetIsTrigger(true);
      Record(go);
      sensors[name + part] = go;
    };
    sensor("Front", {0, 0.6f, 0.52f}, {0.5f, 0.5f, 0.2f});
    sensor("Back", {0, 0.6f, -0.52f}, {0.5f, 0.5f, 0.2f});
    sensor("Ground", {0, 0, 0}, {0.5f, 0.16f, 0.5f});
    return root;
  };
  GameObject* a = bean("A", {0, 0, 0});
  GameObject* b = bean("B", {4, 0, 0});
  Steps(2);
  // Standing apart: only the ground sensors, on the floor.
  EXPECT_EQ(Count("AGround trigger-enter Floor"), 1);
  EXPECT_EQ(Count("BGround trigger-enter Floor"), 1);
  EXPECT_EQ(Count("trigger-enter"), 2) << m_Log.back();

  // A's front sensor into the wall; B just behind A, its front sensor in A's capsule and
  // back sensor, and A's back sensor in B's capsule.
  a->GetTransform().SetPosition({0, 0, 1.2f});
  b->GetTransform().SetPosition({0, 0, 0.2f});
  Steps(2);
  EXPECT_EQ(Count("AFront trigger-enter Wall"), 1);
  EXPECT_EQ(Count("Wall trigger-enter AFront"), 1);
  EXPECT_EQ(Exactly("BFront trigger-enter A"), 1);
  EXPECT_EQ(Count("BFront trigger-enter ABack"), 1);
  EXPECT_EQ(Count("ABack trigger-enter BFront"), 1);
  EXPECT_EQ(Exactly("ABack trigger-enter B"), 1);
  EXPECT_EQ(Count("AGround trigger-enter Floor"), 1);  // it stayed on the floor through the move
  EXPECT_EQ(Count("AGround trigger-exit"), 0);

  // A sensor that goes while it touches gives its exits; its siblings stay, with no new enter.
  Object::Destroy(sensors["AFront"]);
  Steps(2);
  EXPECT_EQ(Count("Wall trigger-exit AFront"), 1);
  EXPECT_EQ(Count("AGround trigger-enter Floor"), 1);
  EXPECT_EQ(Count("ABack trigger-enter BFront"), 1);
  EXPECT_EQ(Count("AGround trigger-exit"), 0);
  EXPECT_EQ(Count("ABack trigger-exit"), 0);
  const int backStays = Count("ABack trigger-stay BFront");
  Steps(1);
  EXPECT_EQ(Count("ABack trigger-stay BFront"), backStays + 1);

  // B walks into the zone and out again.
  b->GetTransform().SetPosition({-3, 0, -0.6f});
  Steps(2);
  EXPECT_EQ(Count("Zone trigger-enter BFront"), 1);
  EXPECT_EQ(Count("Zone trigger-enter BGround"), 1);
  EXPECT_EQ(Count("Zone trigger-enter BBack"), 0);
  EXPECT_EQ(Count("BFront trigger-enter Zone"), 1);
  EXPECT_EQ(Count("BFront trigger-exit ABack"), 1);
  EXPECT_EQ(Exactly("ABack trigger-exit B"), 1);
  EXPECT_EQ(Count("ABack trigger-exit BFront"), 1);
  b->GetTransform().SetPosition({4, 0, 0});
  Steps(2);
  EXPECT_EQ(Count("Zone trigger-exit BFront"), 1);
  EXPECT_EQ(Count("Zone trigger-exit BGround"), 1);

  // Nobody heard its own body or a sibling, and no sensor collided.
  for (const auto& line : m_Log) {
    std::istringstream words(line);
    std::string step, who, what, other;
    words >> step >> who >> what >> other;
    if (who.size() < 2 || (who[0] != 'A' && who[0] != 'B')) continue;
    EXPECT_NE(other[0], who[0]) << line;
    EXPECT_EQ(what.rfind("trigger", 0), 0u) << line;
  }

  // Queries see each sensor on its own: a sphere at B's front sensor finds it and not its
  // siblings; a ray down through it hits it when triggers count, and the floor otherwise.
  const Vector3 front = sensors["BFront"]->GetTransform().Position();
  std::vector<std::string> found;
  for (Collider* c : Physics::OverlapSphere(front, 0.05f)) found.push_back(c->Name());
  EXPECT_EQ(found, std::vector<std::string>{"BFront"});
  EXPECT_TRUE(Physics::OverlapSphere(front, 0.05f, Layers::Everything, false).empty());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(front + Vector3{0, 5, 0}, {0, -1, 0}, 10, Layers::Everything, &hit, true));
  EXPECT_EQ(hit.collider->Name(), "BFront");
  EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast(front + Vector3{0, 5, 0}, {0, -1, 0}, 10, Layers::Everything, &hit));
  EXPECT_EQ(hit.collider->Name(), "Floor");
  EXPECT_NEAR(hit.distance, 5.6f, 1e-3f);
}

TEST_F(PhysicsTest, CapsuleWhollyInsideATriggerStaysInItUntilItLeaves) {
  // A character standing inside a tall sensor volume: its capsule's axis lies deep inside.
  GameObject* zone = Box("Zone", {0, 0, 0}, {4, 6, 4});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  Record(zone);
  GameObject* bean = GameObject::Create("Bean");
  bean->AddComponent<CapsuleCollider>();
  auto* rb = bean->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  Steps(10);
  EXPECT_EQ(Count("Zone trigger-enter Bean"), 1);
  EXPECT_EQ(Count("Zone trigger-stay Bean"), 9);
  rb->SetVelocity({10, 0, 0});  // out past x = 2.5 within 15 steps
  Steps(15);
  EXPECT_EQ(Count("Zone trigger-exit Bean"), 1);
  EXPECT_EQ(Count("Zone trigger-enter Bean"), 1);
}

TEST_F(PhysicsTest, TriggerPairsTouchInExactlyTheStepsTheirShapesOverlap) {
  // Each case slides a shape sideways across a tile 2 m wide in steps of 1 cm, placed by
  // code each step (a kinematic body). A trigger pair touches in every step the two shapes
  // overlap and in no other: a sensor sliding off a box lets go in the first step they are
  // apart, not once a contact point it kept has drifted far enough.
  struct Case {
    const char* what;
    enum { kSensorBox, kCapsule, kTwoArms } mover;
    bool tileIsTrigger;
    // Where the mover's centre is within reach of the tile, per part it reports as.
    std::vector<std::pair<std::string, float>> parts;  // (name, offset along x)
    float reach;  // how far from the tile's centre a part's centre still overlaps it
  };
  const std::vector<Case> cases = {
      {"a sensor box over a solid tile", Case::kSensorBox, false, {{"Mover", 0.0f}}, 1.25f},
      {"a capsule in a trigger tile", Case::kCapsule, true, {{"Mover", 0.0f}}, 1.5f},
      {"two arms of a compound in a trigger tile", Case::kTwoArms, true, {{"ArmA", -0.6f}, {"ArmB", 0.6f}}, 1.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_Log.clear();
    GameObject* tile = Box("Tile", {0, 0, 0}, {2, 1, 2});
    tile->GetComponent<BoxCollider>()->SetIsTrigger(c.tileIsTrigger);
    Record(tile);
    GameObject* mover = GameObject::Create("Mover");
    auto* rb = mover->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    const float startX = -2.0f;
    mover->GetTransform().SetPosition({startX, c.mover == Case::kSensorBox ? 0.6f : 0.0f, 0});
    switch (c.mover) {
      case Case::kSensorBox: {
        GameObject* sensor = GameObject::Create("Mover");  // on a child, as a character's are
        sensor->GetTransform().SetParent(&mover->GetTransform(), false);
        auto* box = sensor->AddComponent<BoxCollider>();
        box->SetSize({0.5f, 0.5f, 0.5f});
        box->SetIsTrigger(true);
        break;
      }
      case Case::kCapsule: {
        auto* capsule = mover->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.5f);
        capsule->SetHeight(2.0f);
        break;
      }
      case Case::kTwoArms:
        for (const auto& [name, offset] : c.parts) {
          GameObject* arm = GameObject::Create(name);
          arm->GetTransform().SetParent(&mover->GetTransform(), false);
          arm->GetTransform().SetLocalPosition({offset, 0, 0});
          arm->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        }
        break;
    }
    Steps(1);
    int touchingSteps = 0;
    for (int i = 0; i <= 400; ++i) {
      const float x = startX + 0.01f * static_cast<float>(i);
      Vector3 at = mover->GetTransform().Position();
      at.x = x;
      mover->GetTransform().SetPosition(at);
      m_Log.clear();
      Steps(1);
      for (const auto& [name, offset] : c.parts) {
        const float gap = std::fabs(x + offset) - c.reach;
        if (std::fabs(gap) < 2e-3f) continue;  // at the edge, roundings decide
        const bool touches = Count("Tile trigger-enter " + name) + Count("Tile trigger-stay " + name) == 1;
        EXPECT_EQ(touches, gap < 0) << name << " at x = " << x;
        touchingSteps += touches;
      }
    }
    EXPECT_GT(touchingSteps, 200);
    Object::Destroy(tile);
    Object::Destroy(mover);
    Steps(1);
  }
}

// A kinematic hub with two 2 m arms, one each side of it: the shape of a turning bar.
GameObject* MakeTwoArmBar() {
  GameObject* hub = GameObject::Create("Hub");
  hub->AddComponent<Rigidbody>()->SetIsKinematic(true);
  for (float side : {-1.0f, 1.0f}) {
    GameObject* arm = GameObject::Create(side < 0 ? "ArmA" : "ArmB");
    arm->GetTransform().SetParent(&hub->GetTransform(), false);
    arm->GetTransform().SetLocalPosition({side * 1.25f, 0, 0});
    arm->AddComponent<BoxCollider>()->SetSize({2.0f, 0.3f, 0.3f});
  }
  return hub;
}

TEST_F(PhysicsTest, ATurningBarTouchesWhatItsArmsReachAndNothingElseInItsSweep) {
  // A kinematic bar (two arms 2 m long about a hub) turned 3 degrees a step. A zone on the
  // arms' circle is touched in exactly the steps an arm's box overlaps it; a zone in the
  // corner of the box around the bar's sphere, beyond the arms' reach, never is.
  GameObject* onCircle = Box("OnCircle", {0, 0, 1.8f}, {0.4f, 0.4f, 0.4f});
  GameObject* inCorner = Box("InCorner", {2.0f, 0, 2.0f}, {0.4f, 0.4f, 0.4f});
  for (GameObject* zone : {onCircle, inCorner}) {
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Record(zone);
  }
  GameObject* hub = MakeTwoArmBar();
  Steps(1);
  int passes = 0;
  bool was = false;
  for (int i = 1; i <= 240; ++i) {
    const Quaternion turn = Quaternion::AngleAxis(3.0f * static_cast<float>(i), Vector3::Up());
    hub->GetTransform().SetRotation(turn);
    m_Log.clear();
    Steps(1);
    // Whether an arm's box overlaps the zone's where they stand in this step (the separating
    // axis test, checked against corner projections elsewhere).
    bool overlaps = false, atTheEdge = false;
    for (float side : {-1.0f, 1.0f}) {
      const Vector3 c = turn * Vector3{side * 1.25f, 0, 0};
      const btTransform arm(btQuaternion(turn.x, turn.y, turn.z, turn.w), btVector3(c.x, c.y, c.z));
      const btTransform zone(btQuaternion::getIdentity(), btVector3(0, 0, 1.8f));
      btVector3 normal;
      btScalar depth;
      if (engine::physics::OverlapBoxes(btVector3(1.0f, 0.15f, 0.15f), arm, btVector3(0.2f, 0.2f, 0.2f), zone, normal,
                                        depth)) {
        overlaps = true;
        atTheEdge = atTheEdge || depth < 2e-3f;  // roundings decide
      }
    }
    const bool touches = Count("OnCircle trigger-enter") + Count("OnCircle trigger-stay") > 0;
    if (!atTheEdge) {
      EXPECT_EQ(touches, overlaps) << "turned " << 3 * i << " degrees";
    }
    passes += touches && !was;
    was = touches;
  }
  EXPECT_EQ(passes, 4);  // two turns, two arms
  EXPECT_EQ(Count("InCorner"), 0);
}

TEST_F(PhysicsTest, SensorsOnABodyFeelAFastTurningBarsArmsInExactlyTheStepsTheyOverlap) {
  // A character's sensors against a sweeping bar: two sensor boxes ride on a kinematic
  // carrier (one trigger group) that creeps along, one of them at the far edge of the
  // group, while a bar of two arms turns 13 degrees a step round them (its tips move about
  // half a metre a step). Each sensor hears an arm's enter in the first step their boxes overlap,
  // its stays while they do, and its exit in the first step they are apart.
  GameObject* hub = MakeTwoArmBar();
  GameObject* carrier = GameObject::Create("Carrier");
  carrier->AddComponent<Rigidbody>()->SetIsKinematic(true);
  struct Sensor {
    const char* name;
    Vector3 local, size;
  };
  const std::vector<Sensor> sensors = {
      {"Near", {0.0f, 0.0f, -1.0f}, {0.3f, 0.3f, 0.3f}},
      {"Edge", {2.05f, 0.1f, 0.0f}, {0.3f, 0.5f, 0.4f}},  // about where the arms' tips pass
  };
  for (const Sensor& s : sensors) {
    GameObject* go = GameObject::Create(s.name);
    go->GetTransform().SetParent(&carrier->GetTransform(), false);
    go->GetTransform().SetLocalPosition(s.local);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(s.size);
    box->SetIsTrigger(true);
    Record(go);
  }
  m_Log.clear();
  Steps(1);
  std::map<std::string, bool> was;  // (ArmB starts along the edge sensor)
  for (const Sensor& s : sensors)
    for (const char* arm : {"ArmA", "ArmB"})
      was[std::string(s.name) + " " + arm] = Count(std::string(s.name) + " trigger-enter " + arm) == 1;
  EXPECT_TRUE(was["Edge ArmB"]);
  std::map<std::string, int> passes;
  for (int i = 1; i <= 300; ++i) {
    const Quaternion turn = Quaternion::AngleAxis(13.0f * static_cast<float>(i), Vector3::Up());
    const Vector3 at{0.0005f * static_cast<float>(i), 0, 0};
    hub->GetTransform().SetRotation(turn);
    carrier->GetTransform().SetPosition(at);
    m_Log.clear();
    Steps(1);
    for (const Sensor& s : sensors) {
      for (float side : {-1.0f, 1.0f}) {
        const std::string arm = side < 0 ? "ArmA" : "ArmB";
        const std::string key = std::string(s.name) + " " + arm;
        // Whether the boxes overlap where they stand (the separating axis test), and
        // whether a couple of millimetres either way would change it (roundings decide).
        const Vector3 c = turn * Vector3{side * 1.25f, 0, 0};
        const btTransform armPose(btQuaternion(turn.x, turn.y, turn.z, turn.w), btVector3(c.x, c.y, c.z));
        const Vector3 p = at + s.local;
        const btTransform sensorPose(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
        auto overlaps = [&](float grow) {
          btVector3 normal;
          btScalar depth;
          const btVector3 g(grow, grow, grow);
          return engine::physics::OverlapBoxes(btVector3(1.0f, 0.15f, 0.15f) + g, armPose,
                                               btVector3(s.size.x, s.size.y, s.size.z) * 0.5f, sensorPose, normal,
                                               depth);
        };
        const bool touching = overlaps(0), edge = overlaps(2e-3f) != overlaps(-2e-3f);
        const bool enter = Count(std::string(s.name) + " trigger-enter " + arm) == 1;
        const bool stay = Count(std::string(s.name) + " trigger-stay " + arm) == 1;
        const bool exit = Count(std::string(s.name) + " trigger-exit " + arm) == 1;
        if (!edge) {
          EXPECT_EQ(enter || stay, touching) << key << " at step " << i;
          EXPECT_EQ(enter, touching && !was[key]) << key << " at step " << i;
          EXPECT_EQ(stay, touching && was[key]) << key << " at step " << i;
          EXPECT_EQ(exit, !touching && was[key]) << key << " at step " << i;
        }
        passes[key] += (enter || stay) && !was[key];
        was[key] = enter || stay;
      }
    }
  }
  // Both sensors met both arms again and again (300 steps are almost 11 turns).
  for (const char* key : {"Near ArmA", "Near ArmB", "Edge ArmA", "Edge ArmB"}) EXPECT_GE(passes[key], 8) << key;
}

TEST_F(PhysicsTest, BodiesJoiningAndLeavingAmongStaticShapesAreBoundedFromTheirFirstStep) {
  // The bounds update walks only what can move: bodies that join between steps, after
  // others left (the world's list of objects is reordered then) or once a static tile
  // joined, are each bounded, land on the floor and are heard by the zone they fall through.
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  GameObject* zone = Box("Zone", {0, 2.0f, 0}, {40, 1, 40});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  Record(zone);
  std::vector<GameObject*> balls;
  struct Move {
    const char* what;
    int drop;        // a ball dropped at x = 2 * drop
    int destroy;     // the index of a ball taken away first, or -1
    bool addATile;  // a static tile joins in the same step
  };
  const std::vector<Move> moves = {
      {"the first ball", 0, -1, false},
      {"a second one", 1, -1, false},
      {"a third after the first left", 2, 0, false},
      {"a fourth with a tile joining", 3, -1, true},
      {"a fifth after the second and third left", 4, 1, false},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    if (m.destroy >= 0) Object::Destroy(balls[static_cast<size_t>(m.destroy)]);
    if (m.destroy == 1) Object::Destroy(balls[2]);
    if (m.addATile) Box("Tile", {-10, 0.2f, 0}, {2, 0.4f, 2});
    const std::string name = "Ball" + std::to_string(m.drop);
    balls.push_back(Ball(name, {2.0f * static_cast<float>(m.drop), 3, 0}, 0.5f));
    m_Log.clear();
    Steps(120);
    EXPECT_NEAR(balls.back()->GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_EQ(Count("Zone trigger-enter " + name), 1);
    EXPECT_EQ(Count("Zone trigger-exit " + name), 1);
  }
}

TEST_F(PhysicsTest, ABodyAsleepInATriggerStaysInItUntilTheTriggerMovesAway) {
  // Bullet leaves the pairs of two resting objects alone: a body put to sleep inside a
  // static zone keeps staying in it, and hears its exit once the zone is moved off it.
  GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  Record(zone);
  GameObject* crate = Box("Crate", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  auto* rb = crate->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  Steps(3);
  rb->Sleep();
  Steps(5);
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_EQ(Count("Zone trigger-enter Crate"), 1);
  EXPECT_EQ(Count("Zone trigger-stay Crate"), 7);
  EXPECT_EQ(Count("Zone trigger-exit Crate"), 0);
  zone->GetTransform().SetPosition({5, 0, 0});
  Steps(2);
  EXPECT_EQ(Count("Zone trigger-exit Crate"), 1);
  EXPECT_EQ(Count("Zone trigger-stay Crate"), 7);
}

TEST_F(PhysicsTest, BodyThatCannotTurnCarriesItsOffsetCapsule) {
  // A character's capsule: centred above the body's origin, which stands at its feet.
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* bean = GameObject::Create("Bean");
  bean->GetTransform().SetPosition({0, 0.5f, 0});
  auto* capsule = bean->AddComponent<CapsuleCollider>();
  capsule->SetCenter({0.5f, 0.75f, 0});
  capsule->SetRadius(0.4f);
  capsule->SetHeight(1.5f);
  auto* rb = bean->AddComponent<Rigidbody>();
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  Steps(60);
  Vector3 p = bean->GetTransform().Position();
  EXPECT_NEAR(p.y, 0.0f, 0.02f);  // the feet on the floor
  EXPECT_NEAR(p.x, 0.0f, 1e-3f);
  Vector3 lo, hi;
  ASSERT_TRUE(capsule->GetBounds(lo, hi));
  EXPECT_NEAR(lo.x, 0.1f, 0.02f);
  EXPECT_NEAR(hi.y, 1.5f, 0.03f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0.5f, 5, 0}, {0, -1, 0}, 10, Layers::Everything, &hit));
  EXPECT_EQ(hit.collider, capsule);
  EXPECT_NEAR(hit.point.y, 1.5f, 0.03f);

  // Code moves and turns it: the capsule swings round with the body and lands there.
  bean->GetTransform().SetPositionAndRotation({3, 1, 0}, Quaternion::AngleAxis(90, Vector3::Up()));
  Steps(60);
  p = bean->GetTransform().Position();
  EXPECT_NEAR(p.x, 3.0f, 1e-3f);
  EXPECT_NEAR(p.y, 0.0f, 0.02f);
  EXPECT_TRUE(bean->GetTransform().Rotation() == Quaternion::AngleAxis(90, Vector3::Up()));
  ASSERT_TRUE(capsule->GetBounds(lo, hi));
  EXPECT_NEAR((lo.z + hi.z) * 0.5f, -0.5f, 0.02f);  // the centre's +x offset now points along -z
  EXPECT_NEAR((lo.x + hi.x) * 0.5f, 3.0f, 0.02f);
  rb->SetVelocity({0, 0, 4});
  Steps(5);
  EXPECT_GT(bean->GetTransform().Position().z, 0.2f);
  EXPECT_NEAR(bean->GetTransform().Position().y, 0.0f, 0.02f);
}

TEST_F(PhysicsTest, BuriedCapsuleIsBoundedAboveItsCutAndStillCollidesAsAWhole) {
  // Static capsules, each buried below a local height along its axis; the bounds cover
  // what stands above the cut only (a dune's sphere standing out of the floor).
  struct Case {
    const char* what;
    Vector3 at, scale;
    float radius, height;
    int direction;
    float buriedBelow;
    Vector3 lo, hi;
  };
  const float across = std::sqrt(64.0f - 36.0f);  // a sphere of 8 cut 6 above its centre
  const Case cases[] = {
      {"a sphere cut in its upper cap", {0, -6, 0}, {16, 16, 16}, 0.5f, 1.0f, 1, 0.375f, {-across, 0, -across}, {across, 2, across}},
      {"cut through the straight part", {0, 0, 0}, {1, 1, 1}, 0.5f, 3.0f, 1, -0.5f, {-0.5f, -0.5f, -0.5f}, {0.5f, 1.5f, 0.5f}},
      {"cut below its foot: whole", {0, 0, 0}, {1, 1, 1}, 0.5f, 3.0f, 1, -2.0f, {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}},
      {"along x, scaled", {0, 0, 0}, {2, 1, 1}, 0.5f, 3.0f, 0, 0.0f, {0, -0.5f, -0.5f}, {3, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* go = GameObject::Create("Dune");
    go->GetTransform().SetPosition(c.at);
    go->GetTransform().SetLocalScale(c.scale);
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->SetRadius(c.radius);
    capsule->SetHeight(c.height);
    capsule->SetDirection(c.direction);
    capsule->SetBuriedBelow(c.buriedBelow);
    Steps(1);
    Vector3 lo, hi;
    ASSERT_TRUE(capsule->GetBounds(lo, hi));
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(lo[i], c.lo[i], 1e-3f) << i;
      EXPECT_NEAR(hi[i], c.hi[i], 1e-3f) << i;
    }
    Object::Destroy(go);
    Steps(1);
  }

  // The dune collides as the whole sphere: a ball rests on its top, a ray meets its slope.
  GameObject* dune = GameObject::Create("Dune");
  dune->GetTransform().SetPosition({0, -6, 0});
  dune->GetTransform().SetLocalScale({16, 16, 16});
  auto* capsule = dune->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.5f);
  capsule->SetHeight(1.0f);
  capsule->SetBuriedBelow(0.375f);
  GameObject* ball = Ball("Ball", {0, 4, 0});
  Steps(100);
  EXPECT_NEAR(ball->GetTransform().Position().y, 2.5f, 0.05f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({3, 5, 2}, {0, -1, 0}, 10, Layers::Everything, &hit));
  EXPECT_EQ(hit.collider, capsule);
  EXPECT_NEAR(hit.point.y, -6.0f + std::sqrt(64.0f - 13.0f), 0.03f);
}

TEST_F(PhysicsTest, DeactivatingTheFloorLetsTheBallFallAndReactivatingCatchesIt) {
  GameObject* floor = Box("Floor", {0, 0, 0}, {10, 1, 10});
  GameObject* ball = Ball("Ball", {0, 1, 0});
  Steps(200);
  EXPECT_NEAR(ball->GetTransform().Position().y, 1.0f, 0.05f);
  EXPECT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());  // and must wake when its floor goes
  floor->SetActive(false);
  Steps(10);
  EXPECT_LT(ball->GetTransform().Position().y, 0.8f);
  floor->GetTransform().SetPosition({0, -5, 0});
  floor->SetActive(true);
  Steps(100);
  EXPECT_NEAR(ball->GetTransform().Position().y, -4.0f, 0.05f);
}

TEST_F(PhysicsTest, StaticMeshColliderHoldsABody) {
  GameObject* ground = GameObject::Create("Ground");
  ground->GetTransform().SetLocalScale({2, 1, 2});
  auto* mesh = ground->AddComponent<MeshCollider>();
  ASSERT_TRUE(mesh->SetMeshName("Plane"));  // 20 x 20 once scaled
  GameObject* ball = Ball("Ball", {8, 2, 8});
  Steps(100);
  EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.05f);
  EXPECT_FALSE(mesh->SetMeshName("Teapot"));
}

TEST_F(PhysicsTest, BodiesAndCollidersFromASceneFile) {
  WriteAsset("Scenes/Drop.json", R"({"objects": [
    {"name": "Floor", "layer": "Ground", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "size": [10, 1, 10], "friction": 1}]},
    {"name": "Crate", "transform": {"position": [0, 3, 0], "scale": [2, 2, 2]},
     "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "mass": 5, "constraints": 112}],
     "children": [{"name": "Sensor", "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 2}]}]}
  ]})");
  Eng().Scenes().LoadSceneAsync("Drop");
  Step(2);
  GameObject* crate = GameObject::Find("Crate");
  ASSERT_NE(crate, nullptr);
  auto* rb = crate->GetComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(rb->Mass(), 5.0f);
  EXPECT_EQ(rb->Constraints(), RigidbodyConstraints::FreezeRotation);
  Record(GameObject::Find("Crate/Sensor"));
  Steps(100);
  // The scaled crate is 2 high: it rests with its centre a metre above the floor.
  EXPECT_NEAR(crate->GetTransform().Position().y, 1.0f, 0.05f);
  EXPECT_EQ(Count("Sensor trigger-enter Floor"), 1);
}

TEST_F(PhysicsTest, SceneFieldsConfigureTheBody) {
  GameObject* go = GameObject::Create("Body");
  go->AddComponent<BoxCollider>();
  auto* rb = go->AddComponent<Rigidbody>();
  SceneLoader::LoadFields(*rb,
                          nlohmann::json{{"mass", 3.0}, {"isKinematic", true}, {"useGravity", false},
                                         {"constraints", static_cast<int>(RigidbodyConstraints::FreezeAll)}},
                          "test");
  EXPECT_FLOAT_EQ(rb->Mass(), 3.0f);
  EXPECT_TRUE(rb->IsKinematic());
  EXPECT_FALSE(rb->UseGravity());
  EXPECT_EQ(rb->Constraints(), RigidbodyConstraints::FreezeAll);
  auto saved = SceneLoader::SaveFields(*go->GetComponent<BoxCollider>());
  EXPECT_TRUE(saved.contains("size"));
  EXPECT_TRUE(saved.contains("isTrigger"));
}

}  // namespace
