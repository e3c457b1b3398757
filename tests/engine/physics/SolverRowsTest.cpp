// The solver rows we hand Bullet must compute exactly what its own scalar rows compute:
// same impulses, same velocity changes, same residual, bit for bit, so the simulation
// does not drift from what it was.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <random>

#include "engine/physics/SolverRows.h"

namespace {

// Comparing raw bytes tells +0 from -0, which == would treat as equal. Only x, y and z count; the
// fourth scalar a btVector3 stores is left out.
bool SameBits(const btVector3& a, const btVector3& b) { return std::memcmp(&a[0], &b[0], 3 * sizeof(btScalar)) == 0; }

TEST(SolverRows, MatchBulletsScalarRowsBitForBit) {
  btSequentialImpulseConstraintSolver bullet;
  btSphereShape shape(1);
  btRigidBody dynamic(1, nullptr, &shape);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-2.0f, 2.0f);
  auto vec = [&] { return btVector3(u(rng), u(rng), u(rng)); };
  auto body = [&](bool moving) {
    btSolverBody b;
    std::memset(static_cast<void*>(&b), 0, sizeof b);
    b.m_deltaLinearVelocity = vec();
    b.m_deltaAngularVelocity = vec();
    b.m_linearFactor = btVector3(1, rng() % 4 ? 1.0f : 0.0f, 1);  // some with an axis locked
    b.m_angularFactor = rng() % 3 ? btVector3(1, 1, 1) : btVector3(0, 0, 0);
    // The linear factor has to be set before this line: multiplying by it gives a locked axis zero
    // inverse mass as well.
    b.m_invMass = moving ? btVector3(1, 1, 1) * (0.1f + std::fabs(u(rng))) * b.m_linearFactor : btVector3(0, 0, 0);
    b.m_originalBody = moving ? &dynamic : nullptr;  // a static side is Bullet's fixed body
    return b;
  };
  int clampedLow = 0, clampedHigh = 0;
  for (int i = 0; i < 5000; ++i) {
    SCOPED_TRACE(i);
    btSolverConstraint c;
    std::memset(static_cast<void*>(&c), 0, sizeof c);
    c.m_contactNormal1 = vec().normalized();
    c.m_contactNormal2 = rng() % 2 ? -c.m_contactNormal1 : vec();
    c.m_relpos1CrossNormal = vec();
    c.m_relpos2CrossNormal = vec();
    c.m_angularComponentA = vec();
    c.m_angularComponentB = vec();
    c.m_appliedImpulse = u(rng);
    c.m_jacDiagABInv = 0.05f + std::fabs(u(rng));
    c.m_rhs = u(rng) * 3;
    c.m_cfm = rng() % 2 ? 0.0f : std::fabs(u(rng)) * 0.1f;
    // The lower limit falls in -2..0 and the upper in 0..2, so they never cross, though the
    // starting impulse may already lie outside them. With m_rhs reaching 6 either way, many rows
    // end on a limit.
    c.m_lowerLimit = -std::fabs(u(rng));
    c.m_upperLimit = std::fabs(u(rng));
    const btSolverBody a0 = body(true), b0 = body(rng() % 2 == 0);

    for (bool generic : {true, false}) {
      // Solving writes to the bodies and to the row's applied impulse, so each run gets its own
      // copies of the start state; shared ones would feed one result into the next.
      btSolverBody aWant = a0, bWant = b0, aGot = a0, bGot = b0;
      btSolverConstraint cWant = c, cGot = c;
      btScalar want = generic ? bullet.getScalarConstraintRowSolverGeneric()(aWant, bWant, cWant)
                              : bullet.getScalarConstraintRowSolverLowerLimit()(aWant, bWant, cWant);
      btScalar got = generic ? engine::physics::SolveRowGeneric(aGot, bGot, cGot)
                             : engine::physics::SolveRowLowerLimit(aGot, bGot, cGot);
      EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << got << " vs " << want;
      EXPECT_EQ(std::memcmp(&cGot.m_appliedImpulse, &cWant.m_appliedImpulse, sizeof(btScalar)), 0);
      EXPECT_TRUE(SameBits(aGot.m_deltaLinearVelocity, aWant.m_deltaLinearVelocity));
      EXPECT_TRUE(SameBits(aGot.m_deltaAngularVelocity, aWant.m_deltaAngularVelocity));
      EXPECT_TRUE(SameBits(bGot.m_deltaLinearVelocity, bWant.m_deltaLinearVelocity));
      EXPECT_TRUE(SameBits(bGot.m_deltaAngularVelocity, bWant.m_deltaAngularVelocity));
      // A clamp stores the limit itself, so exact equality finds it. The lower-limit row has no
      // upper clamp, hence the check for generic on the high count.
      if (cWant.m_appliedImpulse == c.m_lowerLimit) ++clampedLow;
      if (generic && cWant.m_appliedImpulse == c.m_upperLimit) ++clampedHigh;
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(clampedLow, 500);  // both limits were reached often enough to be compared
  EXPECT_GT(clampedHigh, 500);
}

TEST(SolverRows, TheWorldsSolverUsesThemFromItsFirstSolve) {
  // Bullet picks its row functions again at the start of every solve; ours must survive that.
  engine::physics::ContactSolver solver;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  btBoxShape floorShape(btVector3(5, 0.5f, 5));
  btSphereShape ballShape(0.5f);
  btRigidBody floor(0, nullptr, &floorShape);
  btVector3 inertia;
  ballShape.calculateLocalInertia(1, inertia);
  btRigidBody ball(1, nullptr, &ballShape, inertia);
  // The floor's top is at y = 0.5 and the ball's radius is 0.5, so it rests with its centre at
  // 1.0. From 1.2 it falls 0.2, about 0.2 s of the 0.6 s simulated.
  ball.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.2f, 0)));
  world.addRigidBody(&floor);
  world.addRigidBody(&ball);
  // With zero substeps Bullet takes each call as a single step of the given 0.02 s, so this is
  // exactly thirty steps.
  for (int i = 0; i < 30; ++i) world.stepSimulation(0.02f, 0, 0.02f);
#if defined(__SSE2__)
  EXPECT_EQ(solver.getActiveConstraintRowSolverLowerLimit(), &engine::physics::SolveRowLowerLimit);
  EXPECT_EQ(solver.getActiveConstraintRowSolverGeneric(), &engine::physics::SolveRowGeneric);
#endif
  EXPECT_NEAR(ball.getWorldTransform().getOrigin().y(), 1.0f, 0.02f);  // resting on the floor
  // The bodies are declared after the world and so destroyed before it; removing them here keeps
  // the world from holding pointers to dead bodies.
  world.removeRigidBody(&ball);
  world.removeRigidBody(&floor);
}

}  // namespace
