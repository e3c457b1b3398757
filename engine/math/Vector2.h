/*
 * A pair of floats with value-style arithmetic, lengths, blending and angles. Operators return new
 * vectors and the compound forms change the vector in place. Length-based helpers treat very short
 * vectors specially so that they do not divide by zero.
 */
#pragma once
#include <cmath>

namespace engine {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float xv, float yv) : x(xv), y(yv) {}

  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }
  static constexpr Vector2 Up() { return {0, 1}; }
  static constexpr Vector2 Right() { return {1, 0}; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Compares the components exactly, with no tolerance, so computed values that differ by rounding
  // are unequal.
  constexpr bool operator==(const Vector2&) const = default;

  float Magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  Vector2 Normalized() const {
    float m = Magnitude();
    // Lengths up to 1e-5 give the zero vector, so a caller cannot assume a unit result.
    return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
  }
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    // Clamped, so the result does not run past either end.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }
  static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
    float m = v.Magnitude();
    // (3, 4) limited to 2.5 is scaled by 2.5 / 5 to (1.5, 2). The m > 0 test matters for a zero
    // vector with a negative limit.
    return m > maxLength && m > 0 ? v * (maxLength / m) : v;
  }
  /// Unsigned angle in degrees.
  static float Angle(Vector2 a, Vector2 b);
};

inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

inline float Vector2::Angle(Vector2 a, Vector2 b) {
  // One square root of the product of squared lengths gives the product of both lengths. If it is
  // nearly zero there is no direction to compare, and the angle reads as 0.
  float d = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
  if (d < 1e-15f) return 0.0f;
  float c = Dot(a, b) / d;
  // Rounding can carry the cosine slightly outside -1..1, where acos returns NaN.
  c = c < -1 ? -1 : (c > 1 ? 1 : c);
  return std::acos(c) * 57.29577951308232f;
}

}  // namespace engine
