// ContactSolver runs Bullet's iteration over contact and friction rows itself. Stepped
// side by side with Bullet's own solver, a world must come out the same to the last bit:
// a row solved out of order, a friction limit taken from the wrong contact or an iteration
// too many shows at once in the bodies' poses and velocities.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/SolverRows.h"

namespace {

struct Case {
  const char* name;
  int solverMode;
  bool hinge;  // a joint: the iteration is Bullet's own
};

/// A floor, a leaning stack of boxes, capsules that cannot turn pushed across it, a ball.
struct World {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  btBoxShape floorShape{btVector3(20, 0.5f, 20)};
  btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
  btCapsuleShape capsuleShape{0.5f, 1.0f};
  btSphereShape ballShape{0.4f};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::unique_ptr<btHingeConstraint> hinge;

  World(bool ours, const Case& c) {
    if (ours)
      solver = std::make_unique<engine::physics::ContactSolver>();
    else
      solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, solver.get(), &config);
    world->setGravity(btVector3(0, -9.81f, 0));
    world->getSolverInfo().m_solverMode = c.solverMode;
    Add(&floorShape, 0, btVector3(0, -0.5f, 0), 1.0f);
    for (int i = 0; i < 4; ++i) Add(&boxShape, 1, btVector3(0.15f * i, 0.5f + 1.01f * i, 0), 0.6f);
    for (int i = 0; i < 5; ++i) {
      btRigidBody* r = Add(&capsuleShape, 1, btVector3(-4.0f + 1.2f * i, 1.0f, 3.0f), 0.3f + 0.1f * i);
      r->setAngularFactor(btVector3(0, 0, 0));
      r->setLinearVelocity(btVector3(1.5f, 0, -2.0f));
    }
    btRigidBody* ball = Add(&ballShape, 0.5f, btVector3(2, 0.4f, -2), 0.8f);
    ball->setLinearVelocity(btVector3(-3, 0, 0));
    if (c.hinge) {
      hinge = std::make_unique<btHingeConstraint>(*bodies[1], *bodies[2], btVector3(0, 0.5f, 0), btVector3(0, -0.5f, 0),
                                                  btVector3(0, 0, 1), btVector3(0, 0, 1));
      world->addConstraint(hinge.get(), true);
    }
  }
  ~World() {
    if (hinge) world->removeConstraint(hinge.get());
    for (auto& b : bodies) world->removeRigidBody(b.get());
  }
  btRigidBody* Add(btCollisionShape* shape, float mass, const btVector3& at, float friction) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
    info.m_friction = friction;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    bodies.back()->setActivationState(DISABLE_DEACTIVATION);
    world->addRigidBody(bodies.back().get());
    return bodies.back().get();
  }
};

bool SameBits(const btVector3& a, const btVector3& b) { return std::memcmp(&a[0], &b[0], 3 * sizeof(btScalar)) == 0; }

TEST(ContactSolver, StepsAWorldExactlyAsBulletsSolverDoes) {
  const Case cases[] = {
      {"default", SOLVER_USE_WARMSTARTING | SOLVER_SIMD, false},
      {"two friction directions", SOLVER_USE_WARMSTARTING | SOLVER_SIMD | SOLVER_USE_2_FRICTION_DIRECTIONS, false},
      {"no warm start", SOLVER_SIMD, false},
      {"with a joint", SOLVER_USE_WARMSTARTING | SOLVER_SIMD, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World bullet(false, c), ours(true, c);
    bool moved = false;
    for (int step = 0; step < 240; ++step) {
      bullet.world->stepSimulation(0.02f, 0, 0.02f);
      ours.world->stepSimulation(0.02f, 0, 0.02f);
      for (size_t i = 0; i < bullet.bodies.size(); ++i) {
        const btRigidBody& want = *bullet.bodies[i];
        const btRigidBody& got = *ours.bodies[i];
        ASSERT_TRUE(SameBits(want.getWorldTransform().getOrigin(), got.getWorldTransform().getOrigin()))
            << "body " << i << " at step " << step;
        ASSERT_TRUE(SameBits(want.getLinearVelocity(), got.getLinearVelocity())) << "body " << i << " at step " << step;
        ASSERT_TRUE(SameBits(want.getAngularVelocity(), got.getAngularVelocity()))
            << "body " << i << " at step " << step;
      }
    }
    // The world did something worth comparing: the capsules slid and were slowed by friction.
    for (size_t i = 5; i < 10; ++i) {
      const btVector3 v = bullet.bodies[i]->getLinearVelocity();
      moved = moved || (v.length() > 0.0f && v.length() < 2.0f);
    }
    EXPECT_TRUE(moved);
  }
}

}  // namespace
