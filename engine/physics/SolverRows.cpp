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

// The unclamped change of the row's impulse for the bodies' current velocity changes.
inline float Delta(const btSolverBody& a, const btSolverBody& b, const btSolverConstraint& c) {
  float delta = c.m_rhs - btScalar(c.m_appliedImpulse) * c.m_cfm;
  const float v1 = Dot3(c.m_contactNormal1, a.m_deltaLinearVelocity) + Dot3(c.m_relpos1CrossNormal, a.m_deltaAngularVelocity);
  const float v2 = Dot3(c.m_contactNormal2, b.m_deltaLinearVelocity) + Dot3(c.m_relpos2CrossNormal, b.m_deltaAngularVelocity);
  delta -= v1 * c.m_jacDiagABInv;
  delta -= v2 * c.m_jacDiagABInv;
  return delta;
}

}  // namespace

btScalar SolveRowGeneric(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  float delta = Delta(a, b, c);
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

btScalar SolveRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  float delta = Delta(a, b, c);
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


#else

btScalar SolveRowGeneric(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  return btSequentialImpulseConstraintSolver().getScalarConstraintRowSolverGeneric()(a, b, c);
}
btScalar SolveRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  return btSequentialImpulseConstraintSolver().getScalarConstraintRowSolverLowerLimit()(a, b, c);
}

#endif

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

}  // namespace engine::physics
