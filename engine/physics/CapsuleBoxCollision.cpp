#include "engine/physics/CapsuleBoxCollision.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>

namespace engine::physics {

btScalar ClosestSegmentBox(const btVector3& a, const btVector3& b, const btVector3& half, btVector3& onBox,
                           btScalar& distSq) {
  // The squared distance from a + t d to the box is sum_i max(0, |a_i + t d_i| - half_i)^2:
  // convex in t and quadratic between the parameters where the segment crosses a face
  // plane. Minimise each piece in closed form and keep the lowest; ties (a flat stretch,
  // or the same minimum seen from both sides of a cut) widen the range [lo, hi].
  const btVector3 d = b - a;
  btScalar cuts[8];
  int n = 0;
  cuts[n++] = 0;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) continue;
    for (btScalar side : {-half[i], half[i]}) {
      btScalar t = (side - a[i]) / d[i];
      if (t > 0 && t < 1) cuts[n++] = t;
    }
  }
  cuts[n++] = 1;
  for (int i = 1; i < n; ++i)  // at most eight: insertion sort
    for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);

  btScalar best = BT_LARGE_FLOAT, lo = 0, hi = 0;
  for (int k = 0; k + 1 < n; ++k) {
    const btScalar t0 = cuts[k], t1 = cuts[k + 1];
    if (!(t1 > t0)) continue;  // a repeated cut
    const btScalar mid = (t0 + t1) * btScalar(0.5);
    btScalar qa = 0, qb = 0, qc = 0;  // qa t^2 + qb t + qc on this piece
    for (int i = 0; i < 3; ++i) {
      const btScalar p = a[i] + mid * d[i];
      btScalar c;
      if (p > half[i])
        c = a[i] - half[i];
      else if (p < -half[i])
        c = a[i] + half[i];
      else
        continue;
      qa += d[i] * d[i];
      qb += 2 * c * d[i];
      qc += c * c;
    }
    btScalar tLo, tHi;
    if (qa > 0) {
      tLo = tHi = btClamped(-qb / (2 * qa), t0, t1);
    } else {  // every active axis runs parallel to the segment: flat on this piece
      tLo = t0;
      tHi = t1;
    }
    const btScalar f = std::max<btScalar>((qa * tLo + qb) * tLo + qc, 0);
    const btScalar tie = btScalar(1e-10) + best * btScalar(1e-6);
    if (f < best - tie) {
      best = f;
      lo = tLo;
      hi = tHi;
    } else if (f <= best + tie) {
      lo = std::min(lo, tLo);
      hi = std::max(hi, tHi);
    }
  }
  const btScalar t = (lo + hi) * btScalar(0.5);
  const btVector3 p = a + d * t;
  onBox.setValue(btClamped(p.x(), -half.x(), half.x()), btClamped(p.y(), -half.y(), half.y()),
                 btClamped(p.z(), -half.z(), half.z()));
  distSq = (p - onBox).length2();
  return t;
}

CapsuleBoxAlgorithm::CapsuleBoxAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         btConvexPenetrationDepthSolver* penetration)
    : btActivatingCollisionAlgorithm(ci, body0, body1), m_Manifold(manifold), m_Penetration(penetration) {}

CapsuleBoxAlgorithm::~CapsuleBoxAlgorithm() {
  if (m_OwnManifold && m_Manifold) m_dispatcher->releaseManifold(m_Manifold);
}

void CapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo& info, btManifoldResult* result) {
  if (!m_Manifold) {
    // In the dispatcher's order, as Bullet's own convex pair algorithm keeps it.
    m_Manifold = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
    m_OwnManifold = true;
  }
  result->setPersistentManifold(m_Manifold);

  const bool capsuleFirst = body0->getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
  const btCollisionObjectWrapper* capW = capsuleFirst ? body0 : body1;
  const btCollisionObjectWrapper* boxW = capsuleFirst ? body1 : body0;
  const auto* capsule = static_cast<const btCapsuleShape*>(capW->getCollisionShape());
  const auto* box = static_cast<const btBoxShape*>(boxW->getCollisionShape());
  const btTransform& capXf = capW->getWorldTransform();
  const btTransform& boxXf = boxW->getWorldTransform();

  // The capsule's axis in the box's frame, against the box's core.
  const btScalar radius = capsule->getRadius();
  const btScalar boxMargin = box->getMargin();
  btVector3 axis(0, 0, 0);
  axis[capsule->getUpAxis()] = capsule->getHalfHeight();
  const btTransform toBox = boxXf.inverseTimes(capXf);
  const btVector3 a = toBox(axis), b = toBox(-axis);
  const btVector3& half = box->getHalfExtentsWithoutMargin();
  const btScalar reach = radius + boxMargin + m_Manifold->getContactBreakingThreshold() +
                         result->m_closestPointDistanceThreshold;
  // A pair the broadphase only guessed at: the whole axis lies beyond reach of one face.
  for (int i = 0; i < 3; ++i)
    if (btMin(a[i], b[i]) > half[i] + reach || btMax(a[i], b[i]) < -half[i] - reach) {
      if (m_OwnManifold) result->refreshContactPoints();
      return;
    }
  btVector3 onCore;
  btScalar distSq;
  const btScalar t = ClosestSegmentBox(a, b, half, onCore, distSq);

  constexpr btScalar kCoreContact = btScalar(1e-4);  // closer than this the normal is ill-defined
  if (distSq > kCoreContact * kCoreContact) {
    if (distSq < reach * reach) {
      const btScalar dist = btSqrt(distSq);
      const btVector3 onAxis = a + (b - a) * t;
      const btVector3 normalLocal = (onAxis - onCore) / dist;  // out of the box, toward the capsule
      const btVector3 normal = boxXf.getBasis() * normalLocal;
      const btVector3 onBoxSurface = boxXf(onCore + normalLocal * boxMargin);
      const btScalar separation = dist - radius - boxMargin;
      // Reported on the manifold's second object, as the result expects.
      if (capsuleFirst)
        result->addContactPoint(normal, onBoxSurface, separation);
      else
        result->addContactPoint(-normal, onBoxSurface + normal * separation, separation);
    }
  } else if ((capW->getCollisionObject()->getCollisionFlags() | boxW->getCollisionObject()->getCollisionFlags()) &
             btCollisionObject::CF_NO_CONTACT_RESPONSE) {
    // The axis reaches into the box's core, and one side is a trigger (a character standing
    // in a tile's sensor volume): it only asks whether they overlap, which they do by at
    // least the radius, so the penetration solver's way out is not needed.
    const btVector3 normal = boxXf.getBasis().getColumn(1);
    const btScalar separation = -(radius + boxMargin);
    const btVector3 onBoxSurface = boxXf(onCore);
    if (capsuleFirst)
      result->addContactPoint(normal, onBoxSurface, separation);
    else
      result->addContactPoint(-normal, onBoxSurface + normal * separation, separation);
  } else {
    // The axis reaches into the box's core: the penetration solver finds the way out.
    btVoronoiSimplexSolver simplex;
    const auto* shape0 = static_cast<const btConvexShape*>(body0->getCollisionShape());
    const auto* shape1 = static_cast<const btConvexShape*>(body1->getCollisionShape());
    btGjkPairDetector gjk(shape0, shape1, &simplex, m_Penetration);
    btGjkPairDetector::ClosestPointInput input;
    btScalar maxDist = shape0->getMargin() + shape1->getMargin() + m_Manifold->getContactBreakingThreshold() +
                       result->m_closestPointDistanceThreshold;
    input.m_maximumDistanceSquared = maxDist * maxDist;
    input.m_transformA = body0->getWorldTransform();
    input.m_transformB = body1->getWorldTransform();
    gjk.getClosestPoints(input, *result, info.m_debugDraw);
  }
  if (m_OwnManifold) result->refreshContactPoints();
}

void TriggerCapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                                  const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                                                  btManifoldResult*) {
  const bool capsuleFirst = body0->getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
  const btCollisionObjectWrapper* capW = capsuleFirst ? body0 : body1;
  const btCollisionObjectWrapper* boxW = capsuleFirst ? body1 : body0;
  const auto* capsule = static_cast<const btCapsuleShape*>(capW->getCollisionShape());
  const auto* box = static_cast<const btBoxShape*>(boxW->getCollisionShape());
  const btScalar reach = capsule->getRadius() + box->getMargin();
  const btTransform& capXf = capW->getWorldTransform();
  const btTransform& boxXf = boxW->getWorldTransform();
  {
    // Most pairs are far apart (a sensor beside a long dune): the box's bounding sphere
    // beyond reach of the axis, in the world, before turning the axis into the box's frame.
    // (The slack keeps a rounding from turning away a pair the exact test would keep.)
    const btVector3 up = capXf.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
    const btVector3 toBoxCentre = boxXf.getOrigin() - capXf.getOrigin();
    const btScalar length2 = up.length2();
    const btScalar along = length2 > 0 ? btClamped(toBoxCentre.dot(up) / length2, btScalar(-1), btScalar(1)) : 0;
    const btScalar far = reach + box->getHalfExtentsWithMargin().length();
    const btScalar slack = far * btScalar(1e-4) + btScalar(1e-4);
    if ((toBoxCentre - up * along).length2() > (far + slack) * (far + slack)) {
      Report(false);
      return;
    }
  }
  btVector3 axis(0, 0, 0);
  axis[capsule->getUpAxis()] = capsule->getHalfHeight();
  const btTransform toBox = boxXf.inverseTimes(capXf);
  const btVector3 a = toBox(axis), b = toBox(-axis);
  const btVector3& half = box->getHalfExtentsWithoutMargin();
  // The whole axis beyond reach of one face: apart.
  for (int i = 0; i < 3; ++i)
    if (btMin(a[i], b[i]) > half[i] + reach || btMax(a[i], b[i]) < -half[i] - reach) {
      Report(false);
      return;
    }
  btVector3 onCore;
  btScalar distSq;
  ClosestSegmentBox(a, b, half, onCore, distSq);
  Report(distSq <= reach * reach);
}

btCollisionAlgorithm* CapsuleBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                               const btCollisionObjectWrapper* body0,
                                                                               const btCollisionObjectWrapper* body1) {
  const int flags = body0->getCollisionObject()->getCollisionFlags() | body1->getCollisionObject()->getCollisionFlags();
  if ((flags & btCollisionObject::CF_NO_CONTACT_RESPONSE) && pairs) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerCapsuleBoxAlgorithm));
    return new (mem) TriggerCapsuleBoxAlgorithm(ci, body0, body1, *pairs);
  }
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
  return new (mem) CapsuleBoxAlgorithm(ci.m_manifold, ci, body0, body1, penetration);
}

}  // namespace engine::physics
