/*
 * Builds the projection and view matrices, applies a matrix to a point with the perspective
 * divide, and inverts a general 4x4 matrix. A default Matrix4 is the identity, and the builders
 * rely on that or clear it first. World points pass through View, then a projection, and
 * MultiplyPoint finishes by dividing by w.
 */
#include "engine/math/Matrix4.h"

#include "engine/math/Mathf.h"

namespace engine {

Matrix4 Matrix4::Perspective(float fovYDeg, float aspect, float n, float f) {
  // Cotangent of half the vertical angle: a 90 degree view gives 1, so a point at height z and
  // depth z lands on the top edge.
  float t = 1.0f / std::tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
  Matrix4 r;
  // Clears the identity's diagonal; a 1 left in the bottom right would be added to w.
  for (float& v : r.m) v = 0;
  r.At(0, 0) = t / aspect;
  r.At(1, 1) = t;
  // These two terms send near to -1 and far to 1 after the divide. With n = 1 and f = 3 they are 2
  // and -3: z = 1 gives -1 over w = 1, and z = 3 gives 3 over w = 3. Equal planes would divide by
  // zero.
  r.At(2, 2) = (f + n) / (f - n);
  r.At(2, 3) = -2.0f * f * n / (f - n);
  // Copies view depth into w, which is what makes distant things smaller after the divide.
  r.At(3, 2) = 1.0f;
  return r;
}

Matrix4 Matrix4::Orthographic(float l, float rt, float b, float t, float n, float f) {
  Matrix4 r;
  // Each axis is scaled to a width of 2 and shifted to centre on 0. For 0..800 the scale is 0.0025
  // and the offset -1, so 800 maps to 1. The bottom row stays that of the identity, so w remains
  // 1.
  r.At(0, 0) = 2.0f / (rt - l);
  r.At(1, 1) = 2.0f / (t - b);
  r.At(2, 2) = 2.0f / (f - n);
  r.At(0, 3) = -(rt + l) / (rt - l);
  r.At(1, 3) = -(t + b) / (t - b);
  r.At(2, 3) = -(f + n) / (f - n);
  return r;
}

Matrix4 Matrix4::View(const Vector3& eye, const Quaternion& q) {
  // Inverse of the camera's rigid transform: transpose the rotation, undo the translation.
  Matrix4 rot = TRS(Vector3::Zero(), q, Vector3::One());
  Matrix4 r;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) r.At(row, col) = rot.At(col, row);
  // The eye must be rotated into view axes before it is negated, so that the eye itself maps to
  // the origin. An unrotated camera at z = -10 gets +10 here, placing the world origin 10 in front
  // of it.
  Vector3 t = r.MultiplyVector(eye);
  r.At(0, 3) = -t.x;
  r.At(1, 3) = -t.y;
  r.At(2, 3) = -t.z;
  return r;
}

Vector3 Matrix4::MultiplyPoint(const Vector3& p) const {
  Vector4 r = *this * Vector4{p.x, p.y, p.z, 1.0f};
  // Avoids dividing by zero for a point in the camera's plane. The replacement is positive
  // whatever the sign of the tiny w.
  float w = std::fabs(r.w) > 1e-12f ? r.w : 1e-12f;
  return {r.x / w, r.y / w, r.z / w};
}

Matrix4 Matrix4::Inverse() const {
  // Cofactor expansion; the matrices here are small in number, clarity over speed.
  const float* a = m;
  float inv[16];
  // inv collects the signed 3x3 minors already transposed, so dividing by the determinant is the
  // only step left. The same formulas serve row-major and column-major storage, because
  // transposing a matrix transposes its inverse.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along the first stored column, reusing the four cofactors that belong to a[0] to a[3].
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4 r;
  // A matrix treated as singular returns the identity, with no error signal. The test is absolute,
  // so a uniform scale of 1e-7 (determinant 1e-21) also ends here.
  if (std::fabs(det) < 1e-20f) return r;
  float invDet = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * invDet;
  return r;
}

}  // namespace engine
