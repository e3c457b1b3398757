// course16: the fixed physics-and-game-loop workload (floor, 90 crates, 10 kinematic
// sweepers, 16 running capsules) through the engine's objects, components and frame
// loop, and the same world as a bare Bullet world. Prints exactly two lines:
//   course16 frames=3600 wall_ms=<float> us_per_frame=<float> sweeper_hits=<int> mean_z=<float>
//   course16-bare steps=3000 wall_ms=<float> us_per_step=<float>
// With --matched it also prints a third line, "course16-bare-running", for the bare world
// whose runners are driven as in the engine run (velocity set before every step): the
// bare run of the scenario leaves them idle, so it does far less collision work.
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

using namespace engine;

namespace {

// Sweeper turns by this step, and the bare world advances by it. 3600 frames of 1/60 s and 3000
// steps of 0.02 s both make 60 simulated seconds, so change the counts together.
constexpr float kFixedStep = 0.02f;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmupFrames = 60;
constexpr int kFrames = 3600;
constexpr int kBareSteps = 3000;
constexpr int kRunners = 16;

// Positions shared by both worlds, so a change here moves the engine run and the bare run alike.
// Crate rows stand at z = 10, 30, ... 190, with a sweeper 10 units behind each.
struct Layout {
  // Odd rows shift by half the 4-unit spacing: row 0 starts at x = -16, row 1 at -14, so a gap in
  // one row faces a crate in the next.
  static float CrateX(int i, int k) { return -16.0f + 4.0f * static_cast<float>(i) + ((k % 2) ? 2.0f : 0.0f); }
  static float CrateZ(int k) { return 10.0f + 20.0f * static_cast<float>(k); }
  static float SweeperZ(int k) { return 20.0f + 20.0f * static_cast<float>(k); }
  static float SweeperSpeed(int k) { return (k % 2 == 0) ? 200.0f : -200.0f; }
  static float RunnerX(int i) { return -7.5f + static_cast<float>(i); }
};

/// Turns its kinematic body about the world vertical every fixed step.
class Sweeper : public Component {
 public:
  float degreesPerSecond = 200.0f;
  void Start() override { m_Body = GetComponent<Rigidbody>(); }
  void FixedUpdate() override {
    m_Yaw += degreesPerSecond * kFixedStep;
    // The target is an absolute angle built from the summed yaw, not from the body's present
    // rotation. At 200 degrees per second each step adds 4 degrees.
    m_Body->MoveRotation(Quaternion::AngleAxis(m_Yaw, Vector3::Up()));
  }

 private:
  Rigidbody* m_Body = nullptr;
  float m_Yaw = 0.0f;
};

/// Counts the runner's begins of contact with a sweeper.
class SweeperHitCounter : public Component {
 public:
  // Must be set before the first contact, as it is dereferenced without a check. All runners share
  // one counter, owned by RunEngine.
  int* hits = nullptr;
  void OnCollisionEnter(const Collision& c) override {
    // Floor, crates and other runners carry no Sweeper, so touching them adds nothing.
    if (c.gameObject->GetComponent<Sweeper>()) ++*hits;
  }
};

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Makes a collider with no Rigidbody; RunEngine adds one afterwards to those that must move. Size
// is the full edge length, where Bullet's box shape takes half of it.
GameObject* StaticBox(const char* name, Vector3 centre, Vector3 size) {
  GameObject* go = GameObject::Create(name);
  go->GetTransform().SetPosition(centre);
  auto* box = go->AddComponent<BoxCollider>();
  box->SetSize(size);
  box->SetFriction(1.0f);
  box->SetBounciness(0.0f);
  return go;
}

void RunEngine() {
  Engine engine;
  StaticBox("Floor", {0, -0.5f, 100}, {40, 1, 220});
  for (int k = 0; k < 10; ++k)
    for (int i = 0; i < 9; ++i) StaticBox("Crate", {Layout::CrateX(i, k), 0.5f, Layout::CrateZ(k)}, {1, 1, 1});
  for (int k = 0; k < 10; ++k) {
    GameObject* s = StaticBox("Sweeper", {0, 0.75f, Layout::SweeperZ(k)}, {8, 0.5f, 0.5f});
    auto* rb = s->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetDrag(0);
    rb->SetAngularDrag(0);
    s->AddComponent<Sweeper>()->degreesPerSecond = Layout::SweeperSpeed(k);
  }
  int hits = 0;
  std::vector<Rigidbody*> runners;
  for (int i = 0; i < kRunners; ++i) {
    GameObject* r = GameObject::Create("Runner");
    // The capsule is 2 high, so a centre at y = 1 puts its foot on the floor's top at y = 0.
    r->GetTransform().SetPosition({Layout::RunnerX(i), 1.0f, 0});
    auto* cap = r->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.5f);
    cap->SetHeight(2.0f);
    cap->SetFriction(0.5f);
    cap->SetBounciness(0.0f);
    auto* rb = r->AddComponent<Rigidbody>();
    rb->SetMass(1.0f);
    rb->SetDrag(0);
    rb->SetAngularDrag(0);
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    r->AddComponent<SweeperHitCounter>()->hits = &hits;
    runners.push_back(rb);
  }
  auto frame = [&] {
    // Contacts change the velocity, so the forward speed is set again before each tick. The
    // vertical part is kept, leaving falls and gravity to the physics.
    for (Rigidbody* rb : runners) rb->SetVelocity({0, rb->Velocity().y, 4});
    engine.Tick(kFrame);
  };
  // Warm-up frames stay out of the time, but their sweeper contacts do count in hits.
  for (int f = 0; f < kWarmupFrames; ++f) frame();
  double t0 = NowMs();
  for (int f = 0; f < kFrames; ++f) frame();
  double ms = NowMs() - t0;
  double meanZ = 0;
  for (Rigidbody* rb : runners) meanZ += rb->Position().z;
  meanZ /= kRunners;
  std::printf("course16 frames=%d wall_ms=%.3f us_per_frame=%.3f sweeper_hits=%d mean_z=%.3f\n", kFrames, ms,
              ms * 1000.0 / kFrames, hits, meanZ);
}

void RunBare(bool running) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));
  world.setForceUpdateAllAabbs(false);  // as the engine configures it: statics do not move
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  // Mass 0 makes a body static and leaves its inertia zero. The bodies vector owns the result; the
  // shape is only borrowed, so it must outlive the body.
  auto add = [&](btCollisionShape* shape, float mass, const btVector3& at, float friction) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
    info.m_friction = friction;
    info.m_restitution = 0;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
    return bodies.back().get();
  };
  shapes.push_back(std::make_unique<btBoxShape>(btVector3(20, 0.5f, 110)));
  add(shapes.back().get(), 0, btVector3(0, -0.5f, 100), 1.0f);
  shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
  btCollisionShape* crate = shapes.back().get();
  for (int k = 0; k < 10; ++k)
    for (int i = 0; i < 9; ++i) add(crate, 0, btVector3(Layout::CrateX(i, k), 0.5f, Layout::CrateZ(k)), 1.0f);
  shapes.push_back(std::make_unique<btBoxShape>(btVector3(4, 0.25f, 0.25f)));
  btCollisionShape* bar = shapes.back().get();
  std::vector<btRigidBody*> sweepers;
  for (int k = 0; k < 10; ++k) {
    btRigidBody* s = add(bar, 0, btVector3(0, 0.75f, Layout::SweeperZ(k)), 1.0f);
    // Bullet sorts a body by its flags as it is added, so the kinematic flag is set while the body
    // is out of the world.
    world.removeRigidBody(s);
    s->setCollisionFlags(s->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // With forced bounding box updates off, Bullet refreshes only active bodies. This keeps the
    // sweeper active, so its box follows the turning bar.
    s->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(s);
    sweepers.push_back(s);
  }
  // Bullet's capsule height leaves out the round ends: 1.0 + 2 * 0.5 gives the engine runner's
  // height of 2.
  shapes.push_back(std::make_unique<btCapsuleShape>(0.5f, 1.0f));
  btCollisionShape* capsule = shapes.back().get();
  std::vector<btRigidBody*> runners;
  for (int i = 0; i < kRunners; ++i) {
    btRigidBody* r = add(capsule, 1.0f, btVector3(Layout::RunnerX(i), 1.0f, 0), 0.5f);
    // Stops all turning, as FreezeRotation does in the engine run.
    r->setAngularFactor(btVector3(0, 0, 0));
    r->setDamping(0, 0);
    runners.push_back(r);
  }
  double t0 = NowMs();
  for (int step = 1; step <= kBareSteps; ++step) {
    for (int k = 0; k < 10; ++k) {
      // Steps count from 1, so the first pose is already turned: 200 * 0.02 * 1 = 4 degrees, about
      // 0.07 radians.
      float yaw = Layout::SweeperSpeed(k) * kFixedStep * static_cast<float>(step) * SIMD_RADS_PER_DEG;
      btTransform t(btQuaternion(btVector3(0, 1, 0), yaw), btVector3(0, 0.75f, Layout::SweeperZ(k)));
      sweepers[static_cast<size_t>(k)]->setWorldTransform(t);
    }
    if (running)
      for (btRigidBody* r : runners) {
        r->setLinearVelocity(btVector3(0, r->getLinearVelocity().y(), 4));
        // Setting a velocity does not wake a sleeping body, so a runner held up by a crate could
        // otherwise stay asleep.
        r->activate(true);
      }
    // Zero substeps makes Bullet take exactly one step of the given length, with no time carried
    // over between calls.
    world.stepSimulation(kFixedStep, 0, kFixedStep);
  }
  double ms = NowMs() - t0;
  std::printf("%s steps=%d wall_ms=%.3f us_per_step=%.3f\n", running ? "course16-bare-running" : "course16-bare",
              kBareSteps, ms, ms * 1000.0 / kBareSteps);
  // The bodies vector is destroyed before the world, whose destructor still visits the bodies it
  // holds, so they are taken out first.
  for (auto& b : bodies) world.removeRigidBody(b.get());
}

}  // namespace

int main(int argc, char** argv) {
  bool matched = argc > 1 && std::strcmp(argv[1], "--matched") == 0;
  RunEngine();
  RunBare(false);
  // Each call builds its own world, so this run starts from the same layout as the idle one.
  if (matched) RunBare(true);
  return 0;
}
