#pragma once
// 4x4 matrices for the renderer: column-major (m[column * 4 + row]), column vectors,
// so `a * b` applies b first. World space is left-handed (+y up, +z forward); the
// projections map camera +z forward to GL clip space (z in -w..w).
#include <cmath>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
};

struct Matrix4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4 Identity() { return {}; }
  float& At(int row, int col) { return m[col * 4 + row]; }
  float At(int row, int col) const { return m[col * 4 + row]; }

  /// Translation, then rotation, then scale applied to a point (p' = T * R * S * p).
  static Matrix4 TRS(const Vector3& t, const Quaternion& q, const Vector3& s);
  /// Perspective projection; `fovYDeg` is the vertical field of view in degrees.
  static Matrix4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ);
  static Matrix4 Orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
  /// World-to-view matrix of a camera at `eye` with rotation `q` (view +z = forward).
  static Matrix4 View(const Vector3& eye, const Quaternion& q);

  Matrix4 operator*(const Matrix4& o) const;
  Vector4 operator*(const Vector4& v) const;
  Vector3 MultiplyPoint(const Vector3& p) const;  // with the perspective divide
  Vector3 MultiplyPoint3x4(const Vector3& p) const;
  Vector3 MultiplyVector(const Vector3& v) const;
  Matrix4 Inverse() const;
  Vector3 Column3(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2]}; }
};

// The small products are here, inline: renderers and transforms call them every frame.
inline Matrix4 Matrix4::TRS(const Vector3& t, const Quaternion& q, const Vector3& s) {
  Vector3 x = q * Vector3(s.x, 0, 0);
  Vector3 y = q * Vector3(0, s.y, 0);
  Vector3 z = q * Vector3(0, 0, s.z);
  Matrix4 r;
  r.m[0] = x.x, r.m[1] = x.y, r.m[2] = x.z, r.m[3] = 0;
  r.m[4] = y.x, r.m[5] = y.y, r.m[6] = y.z, r.m[7] = 0;
  r.m[8] = z.x, r.m[9] = z.y, r.m[10] = z.z, r.m[11] = 0;
  r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z, r.m[15] = 1;
  return r;
}

inline Matrix4 Matrix4::operator*(const Matrix4& o) const {
  Matrix4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, c);
      r.At(row, c) = s;
    }
  return r;
}

inline Vector4 Matrix4::operator*(const Vector4& v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
          m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

inline Vector3 Matrix4::MultiplyPoint3x4(const Vector3& p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

inline Vector3 Matrix4::MultiplyVector(const Vector3& v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z, m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

}  // namespace engine
