#pragma once
// The innermost loop of Bullet's sequential impulse solver: one constraint row (a contact's
// push, or its friction) updated against the two bodies' velocity changes. Bullet ships an
// SSE version of it for its SIMD builds; the Debian library is built without, so every
// row of every iteration runs the generic scalar code through a call per vector operation.
// These do the same arithmetic, in the same order and with the same rounding, on SSE
// registers, and the solver takes them in place of its own (the same numbers come out).
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace engine::physics {

/// A row clamped to [lower, upper] (friction).
btScalar SolveRowGeneric(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);
/// A row clamped from below only (a contact's push).
btScalar SolveRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);

/// Bullet's solver with the rows above (where the processor has SSE; Bullet's own otherwise).
/// It picks its row functions again at the start of every solve, so they are put back then.
/// Its iteration over contacts and friction runs the rows inline instead of through two
/// calls each (Bullet's own takes over for joints and its other orders).
class ContactSolver final : public btSequentialImpulseConstraintSolver {
 public:
  /// Its work arrays have room for a busy level from the start (they only ever grow, so
  /// without this a level's first crowded moments grow them mid-play).
  ContactSolver();
  btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                btPersistentManifold** manifolds, int numManifolds, btTypedConstraint** constraints,
                                int numConstraints, const btContactSolverInfo& info, btIDebugDraw* debugDraw) override;
  btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                        const btContactSolverInfo& info, btIDebugDraw* debugDraw) override;
};

}  // namespace engine::physics
