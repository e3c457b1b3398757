// The overlap test trigger boxes use: it must agree with the separating-axis test done the
// plain way (every corner of both boxes projected on each of the fifteen axes), and report
// the least overlap along a unit normal pointing from the second box toward the first.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <array>
#include <cmath>
#include <random>

#include "engine/physics/TriggerBoxCollision.h"

using engine::physics::OverlapBoxes;

namespace {

std::array<btVector3, 8> Corners(const btVector3& half, const btTransform& pose) {
  std::array<btVector3, 8> out;
  for (int k = 0; k < 8; ++k)
    out[k] = pose(btVector3((k & 1) ? half.x() : -half.x(), (k & 2) ? half.y() : -half.y(), (k & 4) ? half.z() : -half.z()));
  return out;
}

/// The largest gap between the two boxes' projections over the fifteen axes (positive:
/// apart along that axis), and the axis giving it.
float PlainGap(const btVector3& halfA, const btTransform& a, const btVector3& halfB, const btTransform& b,
               btVector3& axisOut) {
  auto ca = Corners(halfA, a), cb = Corners(halfB, b);
  std::array<btVector3, 15> axes;
  int n = 0;
  for (int i = 0; i < 3; ++i) axes[n++] = a.getBasis().getColumn(i);
  for (int j = 0; j < 3; ++j) axes[n++] = b.getBasis().getColumn(j);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) axes[n++] = a.getBasis().getColumn(i).cross(b.getBasis().getColumn(j));
  float best = -1e30f;
  for (const btVector3& raw : axes) {
    if (raw.length() < 1e-3f) continue;
    btVector3 ax = raw.normalized();
    float loA = 1e30f, hiA = -1e30f, loB = 1e30f, hiB = -1e30f;
    for (auto& p : ca) loA = std::min(loA, p.dot(ax)), hiA = std::max(hiA, p.dot(ax));
    for (auto& p : cb) loB = std::min(loB, p.dot(ax)), hiB = std::max(hiB, p.dot(ax));
    float gap = std::max(loB - hiA, loA - hiB);
    if (gap > best) {
      best = gap;
      axisOut = ax;
    }
  }
  return best;
}

btQuaternion RandomRotation(std::mt19937& rng) {
  std::normal_distribution<float> n;
  return btQuaternion(n(rng), n(rng), n(rng), n(rng)).normalized();
}

TEST(TriggerBoxCollision, AgreesWithTheCornerProjectionsOverRandomPoses) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  int overlaps = 0, apart = 0;
  for (int i = 0; i < 4000; ++i) {
    btVector3 halfA(0.05f + u(rng), 0.05f + u(rng), 0.05f + u(rng));
    btVector3 halfB(0.05f + 2 * u(rng), 0.02f + 0.3f * u(rng), 0.05f + 2 * u(rng));  // some thin tiles
    // Every fourth pair axis-aligned, as most tiles and sensors are; every fourth turned
    // about the vertical only, as a running character's sensors over a tile; the rest turned.
    btQuaternion qa = (i % 4 == 0) ? btQuaternion::getIdentity() : RandomRotation(rng);
    btQuaternion qb = (i % 4 == 0) ? btQuaternion::getIdentity() : RandomRotation(rng);
    if (i % 4 == 1) {
      qa = btQuaternion(btVector3(0, 1, 0), 6.2832f * u(rng));
      qb = btQuaternion(btVector3(0, 1, 0), 6.2832f * u(rng));
    }
    btTransform b(qb, btVector3(u(rng), u(rng), u(rng)));
    btVector3 dir = quatRotate(RandomRotation(rng), btVector3(1, 0, 0));
    btTransform a(qa, b.getOrigin() + dir * (halfA.length() + halfB.length()) * u(rng) * 1.2f);
    btVector3 axis;
    float plain = PlainGap(halfA, a, halfB, b, axis);
    if (std::fabs(plain) < 1e-3f) continue;  // too close to call either way
    SCOPED_TRACE(testing::Message() << "case " << i << " gap " << plain);
    btVector3 normal;
    btScalar depth = -1;
    bool hit = OverlapBoxes(halfA, a, halfB, b, normal, depth);
    ASSERT_EQ(hit, plain < 0);
    ASSERT_EQ(engine::physics::BoxesOverlap(halfA, a, halfB, b), hit);
    if (!hit) {
      ++apart;
      continue;
    }
    ++overlaps;
    EXPECT_NEAR(depth, -plain, 2e-3f);
    EXPECT_NEAR(normal.length(), 1.0f, 1e-4f);
    // Moving a out along the normal by the depth (and a little more) separates the pair.
    btTransform moved(qa, a.getOrigin() + normal * (depth + 2e-3f));
    btVector3 unused;
    EXPECT_GT(PlainGap(halfA, moved, halfB, b, unused), 0.0f);
  }
  EXPECT_GT(overlaps, 800);
  EXPECT_GT(apart, 800);
}

TEST(TriggerBoxCollision, EdgeAxesSeparateWhatTheFaceAxesMiss) {
  // Two cubes turned 45 degrees about different axes, edge to edge: every face axis sees
  // the projections overlap, only the cross of the two edges shows the gap.
  const btVector3 half(0.5f, 0.5f, 0.5f);
  btTransform a(btQuaternion(btVector3(0, 0, 1), SIMD_PI / 4), btVector3(0, 0, 0));
  btTransform b(btQuaternion(btVector3(1, 0, 0), SIMD_PI / 4), btVector3(0, 0, 0));
  const float reach = std::sqrt(0.5f);  // each cube's half diagonal of a face
  struct Case {
    float distance;
    bool overlap;
  } cases[] = {{2 * reach + 0.02f, false}, {2 * reach - 0.02f, true}, {0.5f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    // a's top edge runs along z at y = reach, b's bottom edge along x at y = -reach.
    btVector3 offset(0, c.distance, 0);
    btTransform bAt(b.getRotation(), offset);
    btVector3 normal;
    btScalar depth;
    btVector3 axis;
    float plain = PlainGap(half, a, half, bAt, axis);
    EXPECT_EQ(plain < 0, c.overlap);
    EXPECT_EQ(OverlapBoxes(half, a, half, bAt, normal, depth), c.overlap);
    EXPECT_EQ(engine::physics::BoxesOverlap(half, a, half, bAt), c.overlap);
  }
}

}  // namespace
