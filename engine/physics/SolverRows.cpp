#include "engine/physics/SolverRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::physics {

#if defined(__SSE2__)
namespace {

inline __m128 Load(const btVector3& v) { return _mm_loadu_ps(&v.m_floats[0]); }

// x*x' + y*y' + z*z', summed in that order as btVector3::dot sums it.
inline float Dot3(const btVector3& u, const btVector3& v) {
  const __m128 m = _mm_mul_ps(Load(u), Load(v));
  const __m128 y = _mm_shuffle_ps(m, m, _MM_SHUFFLE(1, 1, 1, 1));
  const __m128 z = _mm_shuffle_ps(m, m, _MM_SHUFFLE(2, 2, 2, 2));
  return _mm_cvtss_f32(_mm_add_ss(_mm_add_ss(m, y), z));
}

// btSolverBody::internalApplyImpulse, with the fourth lane left as it was.
inline void Apply(btSolverBody& body, const btVector3& direction, const btVector3& angular, float impulse) {
  if (!body.m_originalBody) return;
  const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  const __m128 imp = _mm_set1_ps(impulse);
  const __m128 linear = _mm_mul_ps(Load(direction), Load(body.m_invMass));
  const __m128 dLin = _mm_and_ps(_mm_mul_ps(_mm_mul_ps(linear, imp), Load(body.m_linearFactor)), xyz);
  const __m128 dAng = _mm_and_ps(_mm_mul_ps(Load(angular), _mm_mul_ps(imp, Load(body.m_angularFactor))), xyz);
  _mm_storeu_ps(&body.m_deltaLinearVelocity.m_floats[0], _mm_add_ps(Load(body.m_deltaLinearVelocity), dLin));
  _mm_storeu_ps(&body.m_deltaAngularVelocity.m_floats[0], _mm_add_ps(Load(body.m_deltaAngularVelocity), dAng));
}

// One side's velocity change along the row. Inside a solve, Bullet's fixed body (the one
// without an original body: it stands for every static one) never changes velocity, so
// its dot products are sums of zeros; only their sign is left to reproduce: n.0 + r.0 is
// -0 exactly when every product is -0, that is when every component of n and r is negative.
template <bool kFixedAtRest>
inline float AlongRow(const btVector3& normal, const btVector3& relposCrossNormal, const btSolverBody& body) {
  if (kFixedAtRest && !body.m_originalBody) {
    const int negative = _mm_movemask_ps(Load(normal)) & _mm_movemask_ps(Load(relposCrossNormal)) & 7;
    return negative == 7 ? -0.0f : 0.0f;
  }
  return Dot3(normal, body.m_deltaLinearVelocity) + Dot3(relposCrossNormal, body.m_deltaAngularVelocity);
}

// The unclamped change of the row's impulse for the bodies' current velocity changes.
template <bool kFixedAtRest>
inline float Delta(const btSolverBody& a, const btSolverBody& b, const btSolverConstraint& c) {
  float delta = c.m_rhs - btScalar(c.m_appliedImpulse) * c.m_cfm;
  const float v1 = AlongRow<kFixedAtRest>(c.m_contactNormal1, c.m_relpos1CrossNormal, a);
  const float v2 = AlongRow<kFixedAtRest>(c.m_contactNormal2, c.m_relpos2CrossNormal, b);
  delta -= v1 * c.m_jacDiagABInv;
  delta -= v2 * c.m_jacDiagABInv;
  return delta;
}

// Bullet's two rows; always inlined into the iteration below.
template <bool kFixedAtRest>
inline __attribute__((always_inline)) btScalar RowGeneric(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  float delta = Delta<kFixedAtRest>(a, b, c);
  const float sum = btScalar(c.m_appliedImpulse) + delta;
  if (sum < c.m_lowerLimit) {
    delta = c.m_lowerLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_lowerLimit;
  } else if (sum > c.m_upperLimit) {
    delta = c.m_upperLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_upperLimit;
  } else {
    c.m_appliedImpulse = sum;
  }
  Apply(a, c.m_contactNormal1, c.m_angularComponentA, delta);
  Apply(b, c.m_contactNormal2, c.m_angularComponentB, delta);
  return static_cast<btScalar>(delta * (1. / c.m_jacDiagABInv));
}

template <bool kFixedAtRest>
inline __attribute__((always_inline)) btScalar RowLowerLimit(btSolverBody& a, btSolverBody& b,
                                                             const btSolverConstraint& c) {
  float delta = Delta<kFixedAtRest>(a, b, c);
  const float sum = btScalar(c.m_appliedImpulse) + delta;
  if (sum < c.m_lowerLimit) {
    delta = c.m_lowerLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_lowerLimit;
  } else {
    c.m_appliedImpulse = sum;
  }
  Apply(a, c.m_contactNormal1, c.m_angularComponentA, delta);
  Apply(b, c.m_contactNormal2, c.m_angularComponentB, delta);
  return static_cast<btScalar>(delta * (1. / c.m_jacDiagABInv));
}

}  // namespace

// Called from anywhere (Bullet's own iteration too): no assumption about the fixed body.
btScalar SolveRowGeneric(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  return RowGeneric<false>(a, b, c);
}
btScalar SolveRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  return RowLowerLimit<false>(a, b, c);
}

#else

btScalar SolveRowGeneric(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  return btSequentialImpulseConstraintSolver().getScalarConstraintRowSolverGeneric()(a, b, c);
}
btScalar SolveRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  return btSequentialImpulseConstraintSolver().getScalarConstraintRowSolverLowerLimit()(a, b, c);
}

#endif

ContactSolver::ContactSolver() {
  constexpr int kBodies = 256;
  constexpr int kRows = 1024;
  m_tmpSolverBodyPool.reserve(kBodies);
  m_tmpSolverContactConstraintPool.reserve(kRows);
  m_tmpSolverContactFrictionConstraintPool.reserve(kRows);
  m_tmpSolverContactRollingFrictionConstraintPool.reserve(kRows / 4);
  m_tmpSolverNonContactConstraintPool.reserve(kRows / 4);
  m_orderTmpConstraintPool.reserve(kRows);
  m_orderFrictionConstraintPool.reserve(kRows);
  m_orderNonContactConstraintPool.reserve(kRows / 4);
  m_tmpConstraintSizesPool.reserve(kRows / 4);
}

btScalar ContactSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                     btPersistentManifold** manifolds, int numManifolds,
                                                     btTypedConstraint** constraints, int numConstraints,
                                                     const btContactSolverInfo& info, btIDebugDraw* debugDraw) {
  btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
      bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDraw);
#if defined(__SSE2__)
  setConstraintRowSolverGeneric(SolveRowGeneric);
  setConstraintRowSolverLowerLimit(SolveRowLowerLimit);
#endif
  return r;
}

btScalar ContactSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                             btPersistentManifold** manifolds, int numManifolds,
                                             btTypedConstraint** constraints, int numConstraints,
                                             const btContactSolverInfo& info, btIDebugDraw* debugDraw) {
#if defined(__SSE2__)
  // Contacts and their friction only, in the order Bullet's own iteration takes them
  // (every contact row, then every friction row, each in its pool's order). Joints,
  // rolling friction and the shuffled or interleaved orders stay with Bullet.
  constexpr int kOtherOrders = SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS;
  if (!(info.m_solverMode & kOtherOrders) && numConstraints == 0 && m_tmpSolverNonContactConstraintPool.size() == 0 &&
      m_tmpSolverContactRollingFrictionConstraintPool.size() == 0) {
    btScalar residual = 0;
    if (iteration < info.m_numIterations) {
      btSolverBody* solverBodies = &m_tmpSolverBodyPool[0];
      const int numContacts = m_tmpSolverContactConstraintPool.size();
      for (int j = 0; j < numContacts; ++j) {
        const btSolverConstraint& row = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
        const btScalar r = RowLowerLimit<true>(solverBodies[row.m_solverBodyIdA], solverBodies[row.m_solverBodyIdB], row);
        residual = btMax(residual, r * r);
      }
      const int numFriction = m_tmpSolverContactFrictionConstraintPool.size();
      for (int j = 0; j < numFriction; ++j) {
        btSolverConstraint& row = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
        const btScalar pushed = m_tmpSolverContactConstraintPool[row.m_frictionIndex].m_appliedImpulse;
        if (pushed > btScalar(0)) {
          row.m_lowerLimit = -(row.m_friction * pushed);
          row.m_upperLimit = row.m_friction * pushed;
          const btScalar r = RowGeneric<true>(solverBodies[row.m_solverBodyIdA], solverBodies[row.m_solverBodyIdB], row);
          residual = btMax(residual, r * r);
        }
      }
    }
    return residual;
  }
#endif
  return btSequentialImpulseConstraintSolver::solveSingleIteration(iteration, bodies, numBodies, manifolds, numManifolds,
                                                                   constraints, numConstraints, info, debugDraw);
}

}  // namespace engine::physics
