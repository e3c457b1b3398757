#pragma once
// Axis-aligned box (world or local space, as its owner says) and a view frustum of six
// planes, for visibility and shadow-caster culling.
#include <cmath>
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/math/Vector3.h"
#include "engine/render/Matrix4.h"

namespace engine {

struct Bounds {
  Vector3 min;
  Vector3 max;

  Vector3 Center() const { return (min + max) * 0.5f; }
  Vector3 Extents() const { return (max - min) * 0.5f; }
  void Encapsulate(const Vector3& p) {
    min = Vector3::Min(min, p);
    max = Vector3::Max(max, p);
  }
  /// The box around this one after `m` (an affine transform).
  Bounds Transformed(const Matrix4& m) const;
};

struct Frustum {
  Vector4 planes[6];  // ax + by + cz + d >= 0 inside
  // Per plane, |a|, |b|, |c| and the normal's length: every box test needs the former, a
  // test with a margin in metres the latter; worked out once per frustum.
  Vector3 absNormals[6];
  float lengths[6];
  // The same numbers laid out lane by lane, four planes to a row, for the box tests to
  // test four planes at once. Lanes 6 and 7 are all zero, a plane every box passes.
  struct Lanes {
    alignas(16) float a[8], b[8], c[8], d[8], absA[8], absB[8], absC[8], length[8];
  } lanes;

  /// The planes of a view-projection matrix (GL clip space).
  static Frustum FromMatrix(const Matrix4& viewProj);
  bool Intersects(const Bounds& b) const { return Test(b, 0.0f, false); }
  /// Whether `b` reaches within `margin` metres of the frustum (0: Intersects).
  bool IntersectsWithin(const Bounds& b, float margin) const { return Test(b, margin, true); }
  /// Whether the sphere lies more than `margin` metres outside one of the planes: then so
  /// does every box inside it, which fails IntersectsWithin for margins up to `margin`.
  bool SphereOutside(const Vector3& centre, float radius, float margin) const { return OutsidePlane(centre, radius, margin) >= 0; }
  /// The first plane the sphere lies more than `margin` metres outside of, or -1.
  int OutsidePlane(const Vector3& centre, float radius, float margin) const;
  /// Whether the sphere lies more than `margin` metres outside plane `i` (0..5).
  bool SphereOutsidePlane(int i, const Vector3& centre, float radius, float margin) const {
    const Vector4& p = planes[i];
    return p.x * centre.x + p.y * centre.y + p.z * centre.z + p.w + (radius + margin) * lengths[i] < 0;
  }

 private:
  bool Test(const Bounds& b, float margin, bool withMargin) const;
};

inline Bounds Bounds::Transformed(const Matrix4& m) const {
  // Centre and extents: the new extents are |M| * extents (Arvo's method).
  const Vector3 c = m.MultiplyPoint3x4(Center());
  const Vector3 e = Extents();
  const Vector3 ne{std::fabs(m.m[0]) * e.x + std::fabs(m.m[4]) * e.y + std::fabs(m.m[8]) * e.z,
                   std::fabs(m.m[1]) * e.x + std::fabs(m.m[5]) * e.y + std::fabs(m.m[9]) * e.z,
                   std::fabs(m.m[2]) * e.x + std::fabs(m.m[6]) * e.y + std::fabs(m.m[10]) * e.z};
  return {c - ne, c + ne};
}

namespace detail {
using F4 = float __attribute__((vector_size(16)));
using I4 = int __attribute__((vector_size(16)));
inline F4 Row(const float* f, int at) {
  F4 v;
  std::memcpy(&v, f + at, sizeof v);
  return v;
}
/// The lanes of a comparison's result that are set, as bits.
inline int LaneBits(I4 m) {
#if defined(__SSE__)
  return _mm_movemask_ps(reinterpret_cast<__m128>(m));
#else
  return (m[0] ? 1 : 0) | (m[1] ? 2 : 0) | (m[2] ? 4 : 0) | (m[3] ? 8 : 0);
#endif
}
inline bool AnyLane(I4 m) { return LaneBits(m) != 0; }
}  // namespace detail

// Inline: the visibility pass tests every renderer against every camera each frame.
// Per plane, the box is out when d + r < 0 (d: the centre's signed value, r: the box's
// reach along the normal), or d + r + margin * length < 0 with a margin. Each lane does
// the same operations in the same order as one plane done alone, so the answers are
// those of testing the planes one by one.
inline bool Frustum::Test(const Bounds& bx, float margin, bool withMargin) const {
  using detail::F4;
  using detail::I4;
  using detail::Row;
  const Vector3 c = bx.Center();
  const Vector3 e = bx.Extents();
  const F4 cx = {c.x, c.x, c.x, c.x}, cy = {c.y, c.y, c.y, c.y}, cz = {c.z, c.z, c.z, c.z};
  const F4 ex = {e.x, e.x, e.x, e.x}, ey = {e.y, e.y, e.y, e.y}, ez = {e.z, e.z, e.z, e.z};
  const F4 mg = {margin, margin, margin, margin};
  const F4 zero = {0, 0, 0, 0};
  I4 out = {0, 0, 0, 0};
  for (int h = 0; h < 8; h += 4) {
    const F4 d = Row(lanes.a, h) * cx + Row(lanes.b, h) * cy + Row(lanes.c, h) * cz + Row(lanes.d, h);
    const F4 r = Row(lanes.absA, h) * ex + Row(lanes.absB, h) * ey + Row(lanes.absC, h) * ez;
    F4 s = d + r;
    if (withMargin) s = s + mg * Row(lanes.length, h);
    out |= s < zero;
  }
  return !detail::AnyLane(out);
}

inline int Frustum::OutsidePlane(const Vector3& p, float radius, float margin) const {
  using detail::F4;
  using detail::I4;
  using detail::Row;
  const F4 px = {p.x, p.x, p.x, p.x}, py = {p.y, p.y, p.y, p.y}, pz = {p.z, p.z, p.z, p.z};
  const float reach = radius + margin;
  const F4 rr = {reach, reach, reach, reach};
  const F4 zero = {0, 0, 0, 0};
  int bits = 0;
  for (int h = 0; h < 8; h += 4) {
    const F4 d = Row(lanes.a, h) * px + Row(lanes.b, h) * py + Row(lanes.c, h) * pz + Row(lanes.d, h);
    bits |= detail::LaneBits(d + rr * Row(lanes.length, h) < zero) << h;
  }
  return bits ? __builtin_ctz(static_cast<unsigned>(bits)) : -1;
}

}  // namespace engine
