/*
 * Builds outlines as point lists in an element's local space and turns them into coloured,
 * textured triangles for the draw list. A caller makes an outline, may cut or inset it, then hands
 * it to a fill. The fills share the scratch vectors of the render context: they clean the points
 * into one, write vertices and indices into two others, and submit those in one call. FillEmitter
 * gives a point its colour, texture coordinate and window position, and adds the soft edge.
 * Outlines run counter-clockwise with y up, and the radial cut relies on that order.
 */
#include "engine/ui/UIGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

// The determinant is the factor by which the map scales areas, so its square root is the mean
// scale of lengths. A map that doubles both axes has determinant 4 and gives 0.5 local units per
// pixel. A collapsed map gives 1 instead of dividing by zero.
float UIRenderContext::LocalPixel() const {
  float det = std::fabs(toScreen.Determinant());
  return det > 1e-12f ? 1.0f / std::sqrt(det) : 1.0f;
}

namespace {

// The count grows with the square root of the radius, so large curves stay smooth without a flood
// of points: 100 pixels give 10 * 1.6 + 2 = 18 segments, before the limits apply.
int ArcSegments(float radiusPixels, int minSegs, int maxSegs) {
  return std::clamp(static_cast<int>(std::sqrt(std::max(radiusPixels, 0.0f)) * 1.6f) + 2, minSegs, maxSegs);
}

// Appends segs + 1 points, both ends included, so segs must not be 0. Rising angles run
// counter-clockwise.
void AddArc(std::vector<Vector2>& out, Vector2 c, float rx, float ry, float fromDeg, float toDeg, int segs) {
  for (int i = 0; i <= segs; ++i) {
    float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(segs)) * Mathf::Deg2Rad;
    out.push_back({c.x + std::cos(a) * rx, c.y + std::sin(a) * ry});
  }
}

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Distance along the ray (origin o, direction d) to the nearest edge of poly, or -1.
float RayHit(const std::vector<Vector2>& poly, Vector2 o, Vector2 d) {
  float best = -1.0f;
  const size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    Vector2 a = poly[i], b = poly[(i + 1) % n];
    Vector2 e = b - a;
    // Solves o + d*t = a + e*u: t is the distance in lengths of d, u the position along the edge.
    // A denominator near zero means a parallel or zero-length edge, which is skipped.
    float den = Cross(d, e);
    if (std::fabs(den) < 1e-12f) continue;
    Vector2 ao = a - o;
    float t = Cross(ao, e) / den;
    float u = Cross(ao, d) / den;
    // The slack on u keeps a ray through a shared corner from slipping between its two edges by
    // rounding.
    if (t >= 0.0f && u >= -1e-5f && u <= 1.0f + 1e-5f && (best < 0 || t < best)) best = t;
  }
  return best;
}

}  // namespace

void UIGeometry::ShapePolygon(ImageShape shape, const Rect& r, float radius, float pixel, std::vector<Vector2>& out) {
  out.clear();
  const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
  const float px = pixel > 0 ? pixel : 1.0f;
  switch (shape) {
    case ImageShape::RoundedRectangle: {
      // The radius is held to half the shorter side, so opposite corners never overlap: 40 on a
      // 100 by 30 rectangle becomes 15. A radius of 0 falls through to the four plain corners.
      float rad = std::min({radius, r.width * 0.5f, r.height * 0.5f});
      if (rad > 0.0f) {
        int segs = ArcSegments(rad / px, 3, 24);
        AddArc(out, {x1 - rad, y0 + rad}, rad, rad, -90, 0, segs);
        AddArc(out, {x1 - rad, y1 - rad}, rad, rad, 0, 90, segs);
        AddArc(out, {x0 + rad, y1 - rad}, rad, rad, 90, 180, segs);
        AddArc(out, {x0 + rad, y0 + rad}, rad, rad, 180, 270, segs);
        return;
      }
      break;
    }
    case ImageShape::Ellipse: {
      float rx = r.width * 0.5f, ry = r.height * 0.5f;
      int segs = ArcSegments(std::max(rx, ry) / px, 8, 64) * 4;
      // Stops one step before the full turn so that the first point isn't repeated. With 32
      // segments the last point is at 348.75 degrees, which makes 32 points.
      AddArc(out, r.Center(), rx, ry, 0, 360.0f * static_cast<float>(segs - 1) / static_cast<float>(segs), segs - 1);
      return;
    }
    case ImageShape::Star: {
      // A chunky five-pointed star filling the rectangle, first point up.
      Vector2 c = r.Center();
      float rx = r.width * 0.5f, ry = r.height * 0.5f;
      c.y -= ry * 0.06f;  // the star's visual centre sits below its points' box centre
      for (int i = 0; i < 10; ++i) {
        float a = (90.0f + 36.0f * static_cast<float>(i)) * Mathf::Deg2Rad;
        float k = (i % 2 == 0) ? 1.0f : 0.48f;
        // Even points reach out fully and odd ones to 0.48. The 1.06 stretch offsets the downward
        // shift at the first point: -0.06 + 1.06 = 1, exactly the top edge.
        out.push_back({c.x + std::cos(a) * rx * k, c.y + std::sin(a) * ry * k * 1.06f});
      }
      return;
    }
    case ImageShape::Rectangle:
      break;
  }
  out.push_back({x0, y0});
  out.push_back({x1, y0});
  out.push_back({x1, y1});
  out.push_back({x0, y1});
}

// Walks the edges once, keeping inside points and adding a point where an edge crosses the limit,
// so the order of the outline survives. The output is cleared first and must not be the input
// vector.
void UIGeometry::ClipHalfPlane(const std::vector<Vector2>& poly, int axis, float limit, bool keepBelow, std::vector<Vector2>& out) {
  out.clear();
  const size_t n = poly.size();
  auto inside = [&](Vector2 p) {
    float v = axis == 0 ? p.x : p.y;
    return keepBelow ? v <= limit : v >= limit;
  };
  for (size_t i = 0; i < n; ++i) {
    Vector2 a = poly[i], b = poly[(i + 1) % n];
    bool ia = inside(a), ib = inside(b);
    if (ia) out.push_back(a);
    if (ia != ib) {
      float va = axis == 0 ? a.x : a.y, vb = axis == 0 ? b.x : b.y;
      // The ends lie on different sides, so vb - va can't be 0. An edge from 0 to 10 with limit 3
      // gives t = 0.3.
      float t = (limit - va) / (vb - va);
      out.push_back(a + (b - a) * t);
    }
  }
}

void UIGeometry::RadialCut(const std::vector<Vector2>& poly, Vector2 center, float startDeg, float amount, bool clockwise,
                           std::vector<Vector2>& out) {
  out.clear();
  // A full turn returns the outline itself, without the centre point that a partial pie begins
  // with.
  if (amount >= 1.0f) {
    out = poly;
    return;
  }
  if (amount <= 0.0f || poly.size() < 3) return;
  const float sweep = amount * 360.0f;
  // Angle 0 points up and grows in the sweep's direction, so the start angle is mirrored too when
  // the sweep is counter-clockwise.
  auto dirAt = [&](float deg) {
    float a = (startDeg + deg) * Mathf::Deg2Rad;
    return clockwise ? Vector2{std::sin(a), std::cos(a)} : Vector2{-std::sin(a), std::cos(a)};
  };
  // The inverse of dirAt: the angle of a point past the start ray, brought into 0 to 360. For a
  // clockwise sweep starting at 90, a point straight below the centre is at 180 - 90 = 90.
  auto paramOf = [&](Vector2 p) {
    Vector2 d = p - center;
    float a = std::atan2(clockwise ? d.x : -d.x, d.y) * Mathf::Rad2Deg - startDeg;  // clockwise from the start ray
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    return a;
  };
  out.push_back(center);
  Vector2 d0 = dirAt(0);
  float t0 = RayHit(poly, center, d0);
  if (t0 >= 0) out.push_back(center + d0 * t0);
  // Vertices inside the sweep, in sweep order: the polygon runs counter-clockwise, so find the
  // first vertex after the start ray and walk in the sweep's direction.
  const size_t n = poly.size();
  size_t first = 0;
  float firstParam = 1e9f;
  for (size_t i = 0; i < n; ++i) {
    float p = paramOf(poly[i]);
    // Strictly above 0, because a vertex on the start ray has already been added as the ray's hit.
    if (p > 0.0f && p < firstParam) {
      firstParam = p;
      first = i;
    }
  }
  float last = 0.0f;
  for (size_t k = 0; k < n; ++k) {
    // Adding n before subtracting k keeps the unsigned index from wrapping below zero.
    size_t i = clockwise ? (first + n - k) % n : (first + k) % n;
    float p = paramOf(poly[i]);
    // Ends the walk when the angle stops growing, as it does after passing the start ray again, or
    // reaches the sweep, where the end ray supplies the point. A clockwise quarter from the top of
    // a centred square gives the centre, the top middle, the corner at 45 degrees and the right
    // middle.
    if (p <= last || p >= sweep) break;
    out.push_back(poly[i]);
    last = p;
  }
  Vector2 d1 = dirAt(sweep);
  float t1 = RayHit(poly, center, d1);
  if (t1 >= 0) out.push_back(center + d1 * t1);
}

namespace {

// Colour, texture coordinate and window position of the points of one fill.
struct FillEmitter {
  // Both references are borrowed, so an emitter must not outlive the fill call that made it.
  UIRenderContext& ctx;
  const UIGeometry::Fill& fill;

  Color ColorAt(Vector2 p) const {
    const Rect& fr = fill.rect;
    // Clamped, so points outside the fill's rectangle take the nearest end colour; a rectangle
    // without height takes the bottom one.
    float t = fr.height > 0 ? Mathf::Clamp01((p.y - fr.y) / fr.height) : 0.0f;
    Color c = Color::Lerp(fill.bottom, fill.top, t);
    c.a *= ctx.alpha;
    return c;
  }
  Vector2 UvAt(Vector2 p) const {
    const Rect& fr = fill.rect;
    float u = fr.width > 0 ? (p.x - fr.x) / fr.width : 0.0f;
    // Flipped because local y runs up while texture v runs down from the top.
    float v = fr.height > 0 ? 1.0f - (p.y - fr.y) / fr.height : 0.0f;
    return Vector2{fill.uv.x + u * fill.uv.width, fill.uv.y + v * fill.uv.height};
  }
  void Emit(Vector2 p, Color c) const { ctx.vertices->push_back({ctx.toScreen.Apply(p), UvAt(p), c}); }

  // The one-pixel band outside `poly` that fades to transparent; the polygon's own points
  // are vertices rim + i already.
  void Fringe(const std::vector<Vector2>& poly, uint32_t rim) const {
    const size_t n = poly.size();
    float area = 0;
    for (size_t i = 0; i < n; ++i) area += Cross(poly[i], poly[(i + 1) % n]);
    // The sign of the doubled area tells the winding, so the normals point outwards for either
    // direction.
    const float side = area >= 0 ? 1.0f : -1.0f;
    const float feather = ctx.LocalPixel();
    auto normalOf = [&](Vector2 a, Vector2 b) {
      Vector2 e = (b - a).Normalized();
      return Vector2{e.y * side, -e.x * side};
    };
    // Taken before the loop below emits anything, as it is the index of the first outer vertex.
    const uint32_t outerBase = static_cast<uint32_t>(ctx.vertices->size());
    for (size_t i = 0; i < n; ++i) {
      Vector2 nPrev = normalOf(poly[(i + n - 1) % n], poly[i]);
      Vector2 nNext = normalOf(poly[i], poly[(i + 1) % n]);
      Vector2 m = (nPrev + nNext).Normalized();
      // Lengthens the corner offset so the band keeps its width along both edges: a right angle
      // has dot 0.707 and moves 1.41 pixels. The floor of 0.5 limits sharp points to two pixels.
      float dot = std::max(Vector2::Dot(m, nPrev), 0.5f);
      Vector2 o = poly[i] + m * (feather / dot);
      // Uses the colour of the rim point rather than the outer one, so only alpha changes across
      // the band.
      Color c = ColorAt(poly[i]);
      c.a = 0.0f;
      Emit(o, c);
    }
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t j = (i + 1) % static_cast<uint32_t>(n);
      uint32_t a = rim + i, b = rim + j, oa = outerBase + i, ob = outerBase + j;
      ctx.indices->insert(ctx.indices->end(), {a, b, ob, a, ob, oa});
    }
  }
};

// The polygon without its repeated points (they have no edge normal for the fringe), the
// last one included when it closes onto the first.
const std::vector<Vector2>& DistinctPoints(const std::vector<Vector2>& in, std::vector<Vector2>& out) {
  out.clear();
  for (const Vector2& p : in)
    if (out.empty() || (p - out.back()).SqrMagnitude() > 1e-10f) out.push_back(p);
  if (out.size() > 1 && (out.front() - out.back()).SqrMagnitude() <= 1e-10f) out.pop_back();
  return out;
}

}  // namespace

void UIGeometry::FillPolygon(UIRenderContext& ctx, const std::vector<Vector2>& polyIn, Vector2 center, const Fill& fill) {
  if (polyIn.size() < 3 || !ctx.list) return;
  // The cleaned copy goes into points2, which is cleared first, so the caller must not pass that
  // same vector as the polygon.
  const std::vector<Vector2>& poly = DistinctPoints(polyIn, *ctx.points2);
  const size_t n = poly.size();
  if (n < 3) return;

  auto& verts = *ctx.vertices;
  auto& idx = *ctx.indices;
  verts.clear();
  idx.clear();
  const FillEmitter out{ctx, fill};
  // The centre is vertex 0 and the rim starts at 1, which is why the fringe below is given 1.
  out.Emit(center, out.ColorAt(center));
  for (const Vector2& p : poly) out.Emit(p, out.ColorAt(p));
  for (uint32_t i = 0; i < n; ++i) {
    idx.push_back(0);
    idx.push_back(1 + i);
    idx.push_back(1 + (i + 1) % static_cast<uint32_t>(n));
  }
  if (fill.antiAlias) out.Fringe(poly, 1);
  ctx.list->AddTriangles(verts.data(), verts.size(), idx.data(), idx.size(), fill.texture, ctx.clip, false);
}

void UIGeometry::FillPolygonPart(UIRenderContext& ctx, const std::vector<Vector2>& polyIn, const std::vector<Vector2>& part,
                                 const Fill& fill) {
  if (polyIn.size() < 3 || !ctx.list) return;
  const std::vector<Vector2>& poly = DistinctPoints(polyIn, *ctx.points2);
  const size_t n = poly.size();
  if (n < 3) return;

  auto& verts = *ctx.vertices;
  auto& idx = *ctx.indices;
  verts.clear();
  idx.clear();
  const FillEmitter out{ctx, fill};
  if (part.size() >= 3) {
    Vector2 center;
    for (const Vector2& p : part) center += p;
    // The mean of the corners of a convex piece lies inside it, so it can serve as the centre of
    // the fan.
    center = center / static_cast<float>(part.size());
    out.Emit(center, out.ColorAt(center));
    for (const Vector2& p : part) out.Emit(p, out.ColorAt(p));
    const uint32_t m = static_cast<uint32_t>(part.size());
    for (uint32_t i = 0; i < m; ++i) idx.insert(idx.end(), {0u, 1 + i, 1 + (i + 1) % m});
  }
  if (fill.antiAlias) {
    const uint32_t rim = static_cast<uint32_t>(verts.size());
    // The whole outline is emitted again because the points of the part don't match it one for
    // one. These vertices only carry the inner side of the fringe.
    for (const Vector2& p : poly) out.Emit(p, out.ColorAt(p));
    out.Fringe(poly, rim);
  }
  if (!idx.empty()) ctx.list->AddTriangles(verts.data(), verts.size(), idx.data(), idx.size(), fill.texture, ctx.clip, false);
}

bool UIGeometry::InsetPolygon(ImageShape shape, const Rect& r, float radius, float inset, float pixel, std::vector<Vector2>& out) {
  out.clear();
  const Rect in(r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset);
  // An inset of 10 on a width of 20 leaves 0 and is refused, with the output left empty.
  if (inset < 0.0f || in.width <= 0.0f || in.height <= 0.0f) return false;
  const float px = pixel > 0 ? pixel : 1.0f;
  switch (shape) {
    case ImageShape::RoundedRectangle: {
      float rad = std::min({radius, r.width * 0.5f, r.height * 0.5f});
      if (rad > 0.0f) {
        // The same corner points moved along their radii; a corner whose radius the inset
        // passes becomes the inner rectangle's sharp corner.
        int segs = ArcSegments(rad / px, 3, 24);
        // With radius 8, an inset of 3 keeps the centre 8 from the sides and leaves radius 5. An
        // inset of 12 moves the centre to 12 with radius 0, so the arc's points all fall on one
        // corner but their count still matches the outer outline.
        float c = std::max(rad, inset), ir = std::max(rad - inset, 0.0f);
        AddArc(out, {r.x + r.width - c, r.y + c}, ir, ir, -90, 0, segs);
        AddArc(out, {r.x + r.width - c, r.y + r.height - c}, ir, ir, 0, 90, segs);
        AddArc(out, {r.x + c, r.y + r.height - c}, ir, ir, 90, 180, segs);
        AddArc(out, {r.x + c, r.y + c}, ir, ir, 180, 270, segs);
        return true;
      }
      break;
    }
    case ImageShape::Ellipse: {
      float rx = r.width * 0.5f, ry = r.height * 0.5f;
      // Counted from the outer radii, as ShapePolygon does, so the points still pair up.
      int segs = ArcSegments(std::max(rx, ry) / px, 8, 64) * 4;
      AddArc(out, r.Center(), rx - inset, ry - inset, 0, 360.0f * static_cast<float>(segs - 1) / static_cast<float>(segs), segs - 1);
      return true;
    }
    case ImageShape::Star:
      return false;
    case ImageShape::Rectangle:
      break;
  }
  out.push_back({in.x, in.y});
  out.push_back({in.x + in.width, in.y});
  out.push_back({in.x + in.width, in.y + in.height});
  out.push_back({in.x, in.y + in.height});
  return true;
}

void UIGeometry::FillRing(UIRenderContext& ctx, const std::vector<Vector2>& outerIn, const std::vector<Vector2>& innerIn,
                          const Fill& fill) {
  if (outerIn.size() < 3 || outerIn.size() != innerIn.size() || !ctx.list) return;
  // Drop the pairs whose outer point repeats: the fringe needs an edge normal at each.
  std::vector<Vector2>& outer = *ctx.points2;
  // Kept per thread between calls so its storage is reused; the outer points take points2, which
  // neither input may be.
  static thread_local std::vector<Vector2> inner;
  outer.clear();
  inner.clear();
  for (size_t i = 0; i < outerIn.size(); ++i)
    if (outer.empty() || (outerIn[i] - outer.back()).SqrMagnitude() > 1e-10f) {
      outer.push_back(outerIn[i]);
      // Follows the outer point's test alone, so equal indices remain pairs. Inner points may
      // coincide, which only yields triangles without area.
      inner.push_back(innerIn[i]);
    }
  if (outer.size() > 1 && (outer.front() - outer.back()).SqrMagnitude() <= 1e-10f) {
    outer.pop_back();
    inner.pop_back();
  }
  const size_t n = outer.size();
  if (n < 3) return;

  auto& verts = *ctx.vertices;
  auto& idx = *ctx.indices;
  verts.clear();
  idx.clear();
  const FillEmitter out{ctx, fill};
  for (const Vector2& p : outer) out.Emit(p, out.ColorAt(p));
  for (const Vector2& p : inner) out.Emit(p, out.ColorAt(p));
  const uint32_t m = static_cast<uint32_t>(n);
  for (uint32_t i = 0; i < m; ++i) {
    uint32_t j = (i + 1) % m;
    // Outer points are 0 to m - 1 and inner ones follow from m. With m = 4, the last edge joins 3,
    // 0, 4 and 3, 4, 7, closing the band.
    idx.insert(idx.end(), {i, j, m + j, i, m + j, m + i});
  }
  if (fill.antiAlias) out.Fringe(outer, 0);
  ctx.list->AddTriangles(verts.data(), verts.size(), idx.data(), idx.size(), fill.texture, ctx.clip, false);
}

void UIGeometry::Quad(UIRenderContext& ctx, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, const Color& color,
                      const TexturePtr& texture, bool alphaTexture) {
  if (!ctx.list) return;
  // Corners run from top left clockwise. The smallest v goes with the largest y, since texture
  // rows count downwards.
  Vector2 p[4] = {ctx.toScreen.Apply({min.x, max.y}), ctx.toScreen.Apply({max.x, max.y}), ctx.toScreen.Apply({max.x, min.y}),
                  ctx.toScreen.Apply({min.x, min.y})};
  Vector2 uv[4] = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
  Color c = color;
  c.a *= ctx.alpha;
  ctx.list->AddQuad(p, uv, c, texture, ctx.clip, alphaTexture);
}

}  // namespace engine
