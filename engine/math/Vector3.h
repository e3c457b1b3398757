/*
 * The three-component vector beneath the matrix and quaternion code, with arithmetic, products,
 * projections and angles. Most helpers return a new value; the compound operators, Normalize and
 * the writable index change the vector in place. Degenerate input, such as a zero length or a zero
 * normal, mostly yields a zero vector or angle instead of a division by zero.
 */
#pragma once
#include <cmath>

#include "engine/math/Vector2.h"

namespace engine {

/// A point or direction in world or local space (metres). The engine is left-handed
/// with +y up and +z forward, as the levels are authored.
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float xv, float yv, float zv) : x(xv), y(yv), z(zv) {}
  // Explicit, so a 2D value does not silently become a 3D one with z = 0.
  constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }

  constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
  // There is no range check: an index other than 0 or 1 reads z.
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 Normalized() const {
    float m = Magnitude();
    // Gives exactly zero at lengths up to 1e-5. Quaternion::AngleAxis and LookRotation depend on
    // this when they compare the squared length with 0.
    return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
  }
  void Normalize() { *this = Normalized(); }
  constexpr Vector2 XY() const { return {x, y}; }

  static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of the arguments sets the sign: Right x Up gives Forward, and Up x Right gives Back.
  // The result has length |a||b|sin(angle), so it is zero for parallel vectors.
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
  static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }
  // A t outside 0..1 extrapolates along the line: t = 2 lands as far beyond b as b is from a.
  static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.Magnitude();
    // Returns the target exactly instead of stepping past it. The zero test also prevents a
    // division by zero when maxDelta is negative.
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
  }
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float m = v.Magnitude();
    // Shortens without turning; a vector already within the limit comes back unchanged.
    return m > maxLength && m > 0 ? v * (maxLength / m) : v;
  }
  static Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    float s = Dot(onNormal, onNormal);
    // Dividing by the squared length means onNormal need not be a unit vector. (3, 4, 0) onto (2,
    // 0, 0) is scaled by 6 / 4, giving (3, 0, 0).
    return s < 1e-12f ? Vector3{} : onNormal * (Dot(v, onNormal) / s);
  }
  // Removes the part along the normal. A zero normal projects to zero, so v comes back unchanged.
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }
  // The normal must have unit length, since nothing is divided by it here. (1, -1, 0) off (0, 1,
  // 0) has dot -1 and becomes (1, 1, 0).
  static Vector3 Reflect(const Vector3& dir, const Vector3& normal) { return dir - normal * (2.0f * Dot(dir, normal)); }
  static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
    // Works per component, so the result can mix both inputs; repeated over points it yields the
    // low corner of their bounding box.
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
  }
  static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
  }
  /// Unsigned angle between two directions, in degrees.
  static float Angle(const Vector3& from, const Vector3& to) {
    float d = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (d < 1e-15f) return 0.0f;
    float c = Dot(from, to) / d;
    // Keeps rounding error from taking acos outside its domain for parallel or opposite
    // directions.
    c = c < -1 ? -1 : (c > 1 ? 1 : c);
    return std::acos(c) * 57.29577951308232f;
  }
  /// Angle from `from` to `to` in degrees, signed by the turn about `axis`.
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float a = Angle(from, to);
    // From Forward to Right the cross product is Up, so the angle about Up is +90, and about Down
    // it is -90. A dot of exactly 0, as with parallel inputs, keeps the positive angle.
    return Dot(axis, Cross(from, to)) < 0 ? -a : a;
  }
};

inline constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

}  // namespace engine
