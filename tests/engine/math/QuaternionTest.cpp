/*
 * Checks rotations and angle helpers, in degrees, against results that can be worked out by hand.
 * Rotations are judged by where they send a vector or by the angle between them, not by their
 * components, because q and -q are the same rotation.
 */
#include <gtest/gtest.h>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

using namespace engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(QuaternionTest, EulerOrderAndAxes) {
  struct Case {
    Vector3 euler;
    Vector3 in;
    Vector3 out;
  };
  // The last case shows the order of X and Y: pitch 90 sends up to forward, then yaw 90 sends
  // forward to right.
  const Case cases[] = {
      {{0, 90, 0}, Vector3::Forward(), Vector3::Right()},  // yaw turns +z toward +x
      {{90, 0, 0}, Vector3::Forward(), Vector3::Down()},   // pitch tilts +z downward
      {{0, 0, 90}, Vector3::Right(), Vector3::Up()},       // roll turns +x toward +y
      // Z first, then X, then Y: roll 90 then yaw 90 sends +x up (the yaw leaves it)
      {{0, 90, 90}, Vector3::Right(), Vector3::Up()},
      {{90, 90, 0}, Vector3::Up(), Vector3::Right()},
  };
  for (const auto& c : cases) ExpectNear(Quaternion::Euler(c.euler) * c.in, c.out);
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
  const Vector3 angles[] = {{10, 20, 30}, {-45, 170, 5}, {80, 0, -90}, {0, 359, 0}};
  for (const auto& a : angles) {
    Quaternion q = Quaternion::Euler(a);
    // Compares rotations, not angles, since different triples can mean the same turn, such as a
    // yaw of 359 and one of -1.
    Quaternion back = Quaternion::Euler(q.EulerAngles());
    EXPECT_LT(Quaternion::Angle(q, back), 0.01f) << a.x << "," << a.y << "," << a.z;
  }
}

TEST(QuaternionTest, LookRotationSlerpAndAngle) {
  Quaternion look = Quaternion::LookRotation({1, 0, 1});
  ExpectNear(look * Vector3::Forward(), Vector3(1, 0, 1).Normalized());
  ExpectNear(look * Vector3::Up(), Vector3::Up());
  // looking straight up still gives a valid rotation
  ExpectNear(Quaternion::LookRotation(Vector3::Up()) * Vector3::Forward(), Vector3::Up());

  Quaternion a = Quaternion::Identity(), b = Quaternion::Euler(0, 90, 0);
  EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 45.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 30.0f)), 30.0f, 1e-3f);
  // Two yaws of 90 make 180, so forward ends up at back.
  ExpectNear((b * b) * Vector3::Forward(), Vector3::Back());
}

TEST(MathfTest, AngleHelpers) {
  // The short way from 350 to 10 crosses zero: 20, not -340.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359);
  // Rises to 2 and turns back, so 3 gives 1.
  EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
  EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90);
}

}  // namespace
