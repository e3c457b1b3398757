#pragma once
// A 2D affine map p' = M p + t, used to carry UI rectangles from an element's local space
// to its parent's, to the canvas and to window pixels.
#include <cmath>

#include "engine/math/Vector2.h"

namespace engine {

struct Affine2D {
  float a = 1, b = 0;  // first row: x' = a x + b y + tx
  float c = 0, d = 1;  // second row: y' = c x + d y + ty
  float tx = 0, ty = 0;

  static Affine2D Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  /// Rotation by `degrees` counter-clockwise (y up), then scale applied first.
  static Affine2D TRS(Vector2 t, float degrees, Vector2 s) {
    float r = degrees * 0.017453292519943295f;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, -sn * s.y, sn * s.x, cs * s.y, t.x, t.y};
  }

  Vector2 Apply(Vector2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  Vector2 ApplyVector(Vector2 v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
  float Determinant() const { return a * d - b * c; }
  /// True when the map keeps axes (no rotation or shear), so results can be pixel-snapped.
  bool IsAxisAligned() const { return std::fabs(b) < 1e-6f && std::fabs(c) < 1e-6f; }

  /// (this * o): applies `o` first, then this.
  Affine2D operator*(const Affine2D& o) const {
    return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
            a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
  }
  /// False (and identity) when the map squashes space to a line or a point.
  bool Inverse(Affine2D& out) const {
    float det = Determinant();
    if (std::fabs(det) < 1e-12f) {
      out = Affine2D{};
      return false;
    }
    float id = 1.0f / det;
    out.a = d * id;
    out.b = -b * id;
    out.c = -c * id;
    out.d = a * id;
    out.tx = -(out.a * tx + out.b * ty);
    out.ty = -(out.c * tx + out.d * ty);
    return true;
  }
};

}  // namespace engine
