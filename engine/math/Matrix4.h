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

}  // namespace engine
