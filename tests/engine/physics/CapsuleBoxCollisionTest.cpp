// The dedicated capsule-against-box contact: it must report what Bullet's general GJK
// reports for the same pair (distance, normal, point), in either order of the pair, and
// one steady point where GJK's choice is arbitrary (a capsule standing against a face).
#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>

#include "engine/physics/CapsuleBoxCollision.h"

using engine::physics::CapsuleBoxAlgorithm;

namespace {

struct Contact {
  float distance;
  btVector3 normal;  // on the second object, toward the first
  btVector3 onSecond;
};

/// The deepest point one query reports, through Bullet's own algorithms or through ours.
class PairProbe {
 public:
  explicit PairProbe(bool dedicated) {
    if (!dedicated) return;
    m_Func.penetration = &m_Penetration;
    m_Dispatcher.registerClosestPointsCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &m_Func);
    m_Dispatcher.registerClosestPointsCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &m_Func);
  }

  std::optional<Contact> Query(btCollisionObject& first, btCollisionObject& second) {
    struct Deepest : btCollisionWorld::ContactResultCallback {
      std::optional<Contact> best;
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                               const btCollisionObjectWrapper*, int, int) override {
        if (!best || cp.getDistance() < best->distance)
          best = Contact{cp.getDistance(), cp.m_normalWorldOnB, cp.m_positionWorldOnB};
        return 0;
      }
    } cb;
    m_World.contactPairTest(&first, &second, cb);
    return cb.best;
  }

 private:
  btGjkEpaPenetrationDepthSolver m_Penetration;
  CapsuleBoxAlgorithm::CreateFunc m_Func;
  btDefaultCollisionConfiguration m_Config;
  btCollisionDispatcher m_Dispatcher{&m_Config};
  btDbvtBroadphase m_Broadphase;
  btCollisionWorld m_World{&m_Dispatcher, &m_Broadphase, &m_Config};
};

btCollisionObject Placed(btCollisionShape& shape, const btTransform& pose) {
  btCollisionObject o;
  o.setCollisionShape(&shape);
  o.setWorldTransform(pose);
  return o;
}

/// The gap between the surfaces while the capsule's axis stays outside the box's core: the
/// distance from the axis to the core, which is convex along the axis, minus both margins.
float ExactSeparation(const btCapsuleShape& capsule, const btTransform& capPose, const btBoxShape& box,
                      const btTransform& boxPose) {
  btTransform toBox = boxPose.inverseTimes(capPose);
  btVector3 a = toBox(btVector3(0, capsule.getHalfHeight(), 0)), b = toBox(btVector3(0, -capsule.getHalfHeight(), 0));
  btVector3 core = box.getHalfExtentsWithoutMargin();
  auto gap = [&](double t) {
    btVector3 p = a + (b - a) * static_cast<float>(t);
    btVector3 q(btClamped(p.x(), -core.x(), core.x()), btClamped(p.y(), -core.y(), core.y()),
                btClamped(p.z(), -core.z(), core.z()));
    return static_cast<double>((p - q).length());
  };
  double lo = 0, hi = 1;
  for (int i = 0; i < 100; ++i) {
    double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (gap(m1) < gap(m2))
      hi = m2;
    else
      lo = m1;
  }
  return static_cast<float>(gap((lo + hi) / 2)) - capsule.getRadius() - box.getMargin();
}

btQuaternion RandomRotation(std::mt19937& rng) {
  std::normal_distribution<float> n;
  btQuaternion q(n(rng), n(rng), n(rng), n(rng));
  return q.normalized();
}

TEST(CapsuleBoxCollision, MatchesGjkOverRandomPosesInBothOrders) {
  PairProbe gjk(false), ours(true);
  std::mt19937 rng(20);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  int compared = 0, deep = 0;
  for (int i = 0; i < 3000; ++i) {
    btVector3 half(0.05f + 2.0f * u(rng), 0.05f + 2.0f * u(rng), 0.05f + 2.0f * u(rng));
    float radius = 0.1f + 0.8f * u(rng);
    float cylinder = (i % 10 == 0) ? 0.0f : 2.0f * u(rng);  // some are spheres
    btBoxShape box(half);
    btCapsuleShape capsule(radius, cylinder);
    btTransform boxPose(RandomRotation(rng), btVector3(u(rng), u(rng), u(rng)) * 4.0f);
    // Somewhere around the box's surface: mostly just apart or just touching, some deep inside.
    btVector3 dir = quatRotate(RandomRotation(rng), btVector3(1, 0, 0));
    float reach = half.length() * u(rng) + radius * (0.5f + u(rng));
    btTransform capPose(RandomRotation(rng), boxPose.getOrigin() + dir * reach);
    btCollisionObject boxObj = Placed(box, boxPose), capObj = Placed(capsule, capPose);
    const float edge = std::min(box.getContactBreakingThreshold(gContactBreakingThreshold),
                                capsule.getContactBreakingThreshold(gContactBreakingThreshold));

    for (bool capsuleFirst : {true, false}) {
      SCOPED_TRACE(testing::Message() << "case " << i << (capsuleFirst ? " capsule first" : " box first"));
      btCollisionObject& first = capsuleFirst ? capObj : boxObj;
      btCollisionObject& second = capsuleFirst ? boxObj : capObj;
      std::optional<Contact> want = gjk.Query(first, second), got = ours.Query(first, second);
      // A world's manifold keeps points up to its breaking distance; a pair query passes on
      // whatever the algorithm found, and GJK's cut-off is loose. Compare what a world keeps.
      for (std::optional<Contact>* c : {&want, &got})
        if (*c && (*c)->distance > edge) c->reset();
      if (want.has_value() != got.has_value()) {
        // Only right at the edge of the reporting distance may the two disagree.
        float d = want ? want->distance : got->distance;
        EXPECT_NEAR(d, edge, 1e-3f);
        continue;
      }
      if (!want) continue;
      ++compared;
      if (want->distance < -radius) ++deep;
      // GJK stops within a few millimetres of the answer; ours must be the exact one.
      EXPECT_NEAR(got->distance, want->distance, 5e-3f);
      float exact = ExactSeparation(capsule, capPose, box, boxPose);
      if (exact > -radius - box.getMargin() + 1e-3f) { EXPECT_NEAR(got->distance, exact, 2e-4f); }  // cores apart
      EXPECT_GT(got->normal.dot(want->normal), 0.995f);
      // Along a capsule lying nearly parallel to a face the nearest point is barely
      // defined; there both must at least lie in the same contact plane. Where the cores
      // all but touch, GJK switches to its penetration solver, whose witness points sit
      // anywhere within the margin: there only distance and normal are compared.
      btVector3 axis = quatRotate(capPose.getRotation(), btVector3(0, 1, 0));
      btVector3 apart = got->onSecond - want->onSecond;
      float coreGap = want->distance + radius + box.getMargin();
      if (std::fabs(coreGap) < 2e-3f) continue;
      if (std::fabs(axis.dot(want->normal)) > 0.3f || cylinder == 0.0f)
        EXPECT_LT(apart.length(), 0.02f);
      else
        EXPECT_LT(std::fabs(apart.dot(want->normal)), 0.02f);
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(compared, 1500);  // the poses did produce contacts to compare...
  EXPECT_GT(deep, 50);        // ...including capsules driven deep into the box
}

TEST(CapsuleBoxCollision, TriggerPairTouchesExactlyWhenTheShapesOverlap) {
  // The trigger pair only answers whether the shapes overlap: at a separation of zero or
  // less. Over random poses, near and far (long capsules like dunes, sensors beside them),
  // in both orders, it must agree with the exact separation wherever that is not a rounding
  // away from zero.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  engine::physics::TriggerPairs pairs;
  btDispatcherInfo info;
  std::mt19937 rng(21);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  int touching = 0, apart = 0, far = 0;
  for (int i = 0; i < 4000; ++i) {
    btVector3 half(0.05f + 1.0f * u(rng), 0.05f + 1.0f * u(rng), 0.05f + 1.0f * u(rng));
    float radius = 0.1f + 2.0f * u(rng);
    float cylinder = (i % 10 == 0) ? 0.0f : (i % 3 == 0 ? 20.0f : 2.0f) * u(rng);
    btBoxShape box(half);
    btCapsuleShape capsule(radius, cylinder);
    btTransform boxPose(RandomRotation(rng), btVector3(u(rng), u(rng), u(rng)) * 4.0f);
    btVector3 dir = quatRotate(RandomRotation(rng), btVector3(1, 0, 0));
    float reach = (half.length() + radius + cylinder * 0.5f) * 1.5f * u(rng);
    btTransform capPose(RandomRotation(rng), boxPose.getOrigin() + dir * reach);
    btCollisionObject boxObj = Placed(box, boxPose), capObj = Placed(capsule, capPose);
    boxObj.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    const float exact = ExactSeparation(capsule, capPose, box, boxPose);
    if (std::fabs(exact) < 1e-3f) continue;
    const bool overlaps = exact < 0;
    (overlaps ? touching : apart)++;
    far += exact > half.length();
    for (bool capsuleFirst : {true, false}) {
      btCollisionObjectWrapper cw(nullptr, &capsule, &capObj, capPose, -1, -1);
      btCollisionObjectWrapper bw(nullptr, &box, &boxObj, boxPose, -1, -1);
      const btCollisionObjectWrapper* w0 = capsuleFirst ? &cw : &bw;
      const btCollisionObjectWrapper* w1 = capsuleFirst ? &bw : &cw;
      btCollisionAlgorithmConstructionInfo ci(&dispatcher, 0);
      engine::physics::TriggerCapsuleBoxAlgorithm pair(ci, w0, w1, pairs);
      ++pairs.step;
      pair.processCollision(w0, w1, info, nullptr);
      EXPECT_EQ(pair.Touching(), overlaps) << "case " << i << " separation " << exact
                                           << (capsuleFirst ? " capsule first" : " box first");
    }
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_TRUE(pairs.live.empty());
  EXPECT_GT(touching, 500);
  EXPECT_GT(apart, 500);
  EXPECT_GT(far, 300);  // pairs the bounding-sphere test turns away
}

TEST(CapsuleBoxCollision, StandingCapsuleGetsOneSteadyPoint) {
  PairProbe ours(true);
  btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));  // core half 0.46, margin 0.04
  btCapsuleShape capsule(0.5f, 1.0f);           // axis from -0.5 to 0.5
  struct Case {
    const char* what;
    btVector3 capsuleAt;
    float distance;
    btVector3 normal;
    btVector3 point;  // on the box
  } cases[] = {
      // On top: the lowest end of the axis is nearest.
      {"on top", {0.1f, 1.505f, -0.2f}, 0.005f, {0, 1, 0}, {0.1f, 0.5f, -0.2f}},
      // Beside a face: the axis from y = -0.2 up to the core's top at 0.46 is equally near;
      // its middle is reported.
      {"beside a face", {1.005f, 0.3f, 0}, 0.005f, {1, 0, 0}, {0.5f, 0.13f, 0}},
      // Beside a face it overhangs at both ends: the middle of the core's height.
      {"overhanging a face", {0, 0, -1.0f}, 0.0f, {0, 0, -1}, {0, 0, -0.5f}},
      // Pressed into a face a little: still a margin contact, negative separation.
      {"pressed in", {-0.99f, 0, 0.2f}, -0.01f, {-1, 0, 0}, {-0.5f, 0, 0.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    btCollisionObject boxObj = Placed(box, btTransform::getIdentity());
    btCollisionObject capObj = Placed(capsule, btTransform(btQuaternion::getIdentity(), c.capsuleAt));
    std::optional<Contact> got = ours.Query(capObj, boxObj);
    ASSERT_TRUE(got.has_value());
    EXPECT_NEAR(got->distance, c.distance, 1e-4f);
    EXPECT_NEAR(got->normal.dot(c.normal), 1.0f, 1e-5f);
    EXPECT_NEAR((got->onSecond - c.point).length(), 0.0f, 1e-4f);
  }
}

TEST(CapsuleBoxCollision, ClosestSegmentBoxOverlapAndParallelCases) {
  const btVector3 half(1, 2, 3);
  struct Case {
    const char* what;
    btVector3 a, b;
    float t, distSq;
  } cases[] = {
      {"through the box", {-5, 0, 0}, {5, 0, 0}, 0.5f, 0.0f},  // inside from t = 0.4 to 0.6
      {"past a corner", {2, 3, 0}, {2, 5, 0}, 0.0f, 2.0f},
      {"along an edge", {2, -1, 4}, {2, 1, 4}, 0.5f, 2.0f},
      {"a point", {3, 0, 0}, {3, 0, 0}, 0.5f, 4.0f},
      {"crossing above a face", {-2, 3, 0}, {2, 3, 0}, 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    btVector3 onBox;
    btScalar distSq;
    btScalar t = engine::physics::ClosestSegmentBox(c.a, c.b, half, onBox, distSq);
    EXPECT_NEAR(t, c.t, 1e-5f);
    EXPECT_NEAR(distSq, c.distSq, 1e-5f);
    btVector3 p = c.a + (c.b - c.a) * t;
    EXPECT_NEAR((p - onBox).length2(), distSq, 1e-5f);
  }
}

}  // namespace
