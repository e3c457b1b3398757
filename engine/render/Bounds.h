#pragma once
// Axis-aligned box (world or local space, as its owner says) and a view frustum of six
// planes, for visibility and shadow-caster culling.
#include <cmath>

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

  /// The planes of a view-projection matrix (GL clip space).
  static Frustum FromMatrix(const Matrix4& viewProj);
  bool Intersects(const Bounds& b) const;
  /// Whether `b` reaches within `margin` metres of the frustum (0: Intersects).
  bool IntersectsWithin(const Bounds& b, float margin) const;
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

// Inline: the visibility pass tests every renderer against every camera each frame.
inline bool Frustum::Intersects(const Bounds& b) const {
  Vector3 c = b.Center();
  Vector3 e = b.Extents();
  for (int i = 0; i < 6; ++i) {
    const Vector4& p = planes[i];
    const Vector3& a = absNormals[i];
    float d = p.x * c.x + p.y * c.y + p.z * c.z + p.w;
    float r = a.x * e.x + a.y * e.y + a.z * e.z;
    if (d + r < 0) return false;
  }
  return true;
}

}  // namespace engine
