/*
 * Turns a view-projection matrix into six culling planes, then copies them into the four-wide
 * lanes that the header's box and sphere tests read.
 */
#include "engine/render/Bounds.h"

#include <cmath>

namespace engine {

Frustum Frustum::FromMatrix(const Matrix4& vp) {
  Frustum f;
  auto row = [&](int r) { return Vector4{vp.At(r, 0), vp.At(r, 1), vp.At(r, 2), vp.At(r, 3)}; };
  Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  auto add = [](Vector4 a, Vector4 b, float s) { return Vector4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w}; };
  // Clip space keeps -w <= x <= w, so row 3 plus row 0 gives x + w >= 0 and row 3 minus row 0
  // gives w - x >= 0.
  f.planes[0] = add(r3, r0, 1);
  f.planes[1] = add(r3, r0, -1);
  f.planes[2] = add(r3, r1, 1);
  f.planes[3] = add(r3, r1, -1);
  f.planes[4] = add(r3, r2, 1);
  f.planes[5] = add(r3, r2, -1);
  for (int i = 0; i < 6; ++i) {
    const Vector4& p = f.planes[i];
    f.absNormals[i] = {std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)};
    // The planes stay unnormalised, so a margin in metres must be scaled by this length.
    f.lengths[i] = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
  }
  Lanes& l = f.lanes;
  for (int i = 0; i < 8; ++i) {
    const bool plane = i < 6;
    l.a[i] = plane ? f.planes[i].x : 0.0f;
    l.b[i] = plane ? f.planes[i].y : 0.0f;
    l.c[i] = plane ? f.planes[i].z : 0.0f;
    l.d[i] = plane ? f.planes[i].w : 0.0f;
    l.absA[i] = plane ? f.absNormals[i].x : 0.0f;
    l.absB[i] = plane ? f.absNormals[i].y : 0.0f;
    l.absC[i] = plane ? f.absNormals[i].z : 0.0f;
    l.length[i] = plane ? f.lengths[i] : 0.0f;
  }
  return f;
}

}  // namespace engine
