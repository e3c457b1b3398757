#include "engine/physics/TriggerBoxCollision.h"

namespace engine::physics {

namespace {

// Box b seen from box a: r[i][j] = a_i . b_j, t = b's centre in a's frame, ar = |r| with a
// slack. Near-parallel edges make a cross axis of almost no length; the slack keeps it from
// reporting a separation that rounding made up (the face axes decide those pairs).
struct BoxFrame {
  btMatrix3x3 r;
  btVector3 t;
  btScalar ar[3][3];

  BoxFrame(const btTransform& a, const btTransform& b)
      : r(a.getBasis().transposeTimes(b.getBasis())), t(a.getBasis().transpose() * (b.getOrigin() - a.getOrigin())) {
    constexpr btScalar kSlack = btScalar(1e-5);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) ar[i][j] = btFabs(r[i][j]) + kSlack;
  }
};

}  // namespace

bool OverlapBoxes(const btVector3& halfA, const btTransform& a, const btVector3& halfB, const btTransform& b,
                  btVector3& normal, btScalar& depth) {
  const btMatrix3x3& ra = a.getBasis();
  const BoxFrame f(a, b);
  const btMatrix3x3& r = f.r;
  const btVector3& t = f.t;
  const auto& ar = f.ar;

  btScalar best = -BT_LARGE_FLOAT;  // the largest (least negative) gap found
  btVector3 bestAxis(0, 1, 0);      // in a's frame, from a toward b
  auto consider = [&](btScalar gap, const btVector3& axis, btScalar along) {
    if (gap > best) {
      best = gap;
      bestAxis = along < 0 ? -axis : axis;
    }
  };
  for (int i = 0; i < 3; ++i) {
    const btScalar extent = halfA[i] + halfB[0] * ar[i][0] + halfB[1] * ar[i][1] + halfB[2] * ar[i][2];
    const btScalar gap = btFabs(t[i]) - extent;
    if (gap > 0) return false;
    btVector3 axis(0, 0, 0);
    axis[i] = 1;
    consider(gap, axis, t[i]);
  }
  for (int j = 0; j < 3; ++j) {
    const btScalar extent = halfA[0] * ar[0][j] + halfA[1] * ar[1][j] + halfA[2] * ar[2][j] + halfB[j];
    const btScalar along = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    const btScalar gap = btFabs(along) - extent;
    if (gap > 0) return false;
    consider(gap, btVector3(r[0][j], r[1][j], r[2][j]), along);
  }
  // Boxes standing on a shared up axis (a character's sensors over the course's tiles, both
  // turned about the vertical only): every cross axis is then that up axis or one of the
  // face axes already tested, so the face axes decide. (Within the slack of an exact
  // parallel, the cross axes could add no more than a rounding.)
  if (btFabs(r[1][1]) >= btScalar(1) - btScalar(1e-6)) {
    normal = ra * -bestAxis;
    depth = -best;
    return true;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const btScalar extent = halfA[i1] * ar[i2][j] + halfA[i2] * ar[i1][j] + halfB[j1] * ar[i][j2] + halfB[j2] * ar[i][j1];
      const btScalar along = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      const btScalar gap = btFabs(along) - extent;
      if (gap > 0) return false;
      // a_i x b_j, whose length is the sine between the two edges.
      const btVector3 axis = btVector3(i == 0, i == 1, i == 2).cross(btVector3(r[0][j], r[1][j], r[2][j]));
      const btScalar len = axis.length();
      if (len > btScalar(1e-3)) consider(gap / len, axis / len, along);
    }
  }
  normal = ra * -bestAxis;  // from b toward a
  depth = -best;
  return true;
}

bool BoxesOverlap(const btVector3& halfA, const btTransform& a, const btVector3& halfB, const btTransform& b) {
  // OverlapBoxes' tests, value for value, without keeping the best axis.
  const BoxFrame f(a, b);
  const btMatrix3x3& r = f.r;
  const btVector3& t = f.t;
  const auto& ar = f.ar;
  for (int i = 0; i < 3; ++i) {
    const btScalar extent = halfA[i] + halfB[0] * ar[i][0] + halfB[1] * ar[i][1] + halfB[2] * ar[i][2];
    if (btFabs(t[i]) - extent > 0) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const btScalar extent = halfA[0] * ar[0][j] + halfA[1] * ar[1][j] + halfA[2] * ar[2][j] + halfB[j];
    const btScalar along = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (btFabs(along) - extent > 0) return false;
  }
  if (btFabs(r[1][1]) >= btScalar(1) - btScalar(1e-6)) return true;
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const btScalar extent = halfA[i1] * ar[i2][j] + halfA[i2] * ar[i1][j] + halfB[j1] * ar[i][j2] + halfB[j2] * ar[i][j1];
      const btScalar along = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (btFabs(along) - extent > 0) return false;
    }
  }
  return true;
}

void TriggerBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo&, btManifoldResult*) {
  const auto* box0 = static_cast<const btBoxShape*>(body0->getCollisionShape());
  const auto* box1 = static_cast<const btBoxShape*>(body1->getCollisionShape());
  Report(BoxesOverlap(box0->getHalfExtentsWithMargin(), body0->getWorldTransform(), box1->getHalfExtentsWithMargin(),
                      body1->getWorldTransform()));
}

btCollisionAlgorithm* TriggerBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                               const btCollisionObjectWrapper* body0,
                                                                               const btCollisionObjectWrapper* body1) {
  const int flags = body0->getCollisionObject()->getCollisionFlags() | body1->getCollisionObject()->getCollisionFlags();
  if (!(flags & btCollisionObject::CF_NO_CONTACT_RESPONSE) || !pairs)
    return solid.CreateCollisionAlgorithm(ci, body0, body1);
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerBoxAlgorithm));
  return new (mem) TriggerBoxAlgorithm(ci, body0, body1, *pairs);
}

}  // namespace engine::physics
