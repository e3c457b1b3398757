#pragma once
// Shapes the UI draws, built as polygons in an element's local space and emitted to the
// draw list through a UIRenderContext. Every filled polygon gets a one-pixel fringe that
// fades to transparent, which anti-aliases its edge without multisampling.
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/TextureData.h"
#include "engine/ui/UIRenderContext.h"

namespace engine {

enum class ImageShape { Rectangle = 0, RoundedRectangle = 1, Ellipse = 2, Star = 3 };

class UIGeometry {
 public:
  /// Appends the outline of `shape` over `rect`, counter-clockwise (y up). `radius` is the
  /// corner radius of rounded rectangles, canvas units; `pixel` is one window pixel in local
  /// units, to pick enough segments for smooth curves.
  static void ShapePolygon(ImageShape shape, const Rect& rect, float radius, float pixel, std::vector<Vector2>& out);
  /// Keeps the part of `poly` where axis (0 x, 1 y) is <= limit (keepBelow) or >= limit.
  static void ClipHalfPlane(const std::vector<Vector2>& poly, int axis, float limit, bool keepBelow, std::vector<Vector2>& out);
  /// The pie of a star-shaped polygon around `center`: from `startDeg` (0 = up) sweeping
  /// `amount` (0..1) of a full turn, clockwise or not. Out starts with the centre.
  static void RadialCut(const std::vector<Vector2>& poly, Vector2 center, float startDeg, float amount, bool clockwise,
                        std::vector<Vector2>& out);

  /// Vertical gradient and texture mapping for a filled polygon.
  struct Fill {
    Color bottom = Color::White();
    Color top = Color::White();
    Rect rect;  // the gradient and the texture span this rectangle
    TexturePtr texture;
    Rect uv{0, 0, 1, 1};  // u0, v0 (top), width, height in texture space
    bool antiAlias = true;
  };
  /// Fills `poly` as a fan around `center` (which must see every edge).
  static void FillPolygon(UIRenderContext& ctx, const std::vector<Vector2>& poly, Vector2 center, const Fill& fill);
  /// Fills only `part` of `poly` (a convex piece of it, as ClipHalfPlane cuts it; the rest
  /// lies under something opaque) with the fringe of the whole of `poly`, so that the edges
  /// look as FillPolygon draws them.
  static void FillPolygonPart(UIRenderContext& ctx, const std::vector<Vector2>& poly, const std::vector<Vector2>& part,
                              const Fill& fill);
  /// The outline ShapePolygon gives for `rect`, moved `inset` inwards point for point (the
  /// same count, each point paired with the one ShapePolygon puts in its place): rounded
  /// corners keep their centres and turn sharp once the inset passes their radius. False
  /// when the inset leaves nothing or the shape has no such inner outline (the star).
  static bool InsetPolygon(ImageShape shape, const Rect& rect, float radius, float inset, float pixel, std::vector<Vector2>& out);
  /// Fills the band between `outer` and `inner`, paired point for point as InsetPolygon
  /// gives them; the fringe runs along the outer edge only.
  static void FillRing(UIRenderContext& ctx, const std::vector<Vector2>& outer, const std::vector<Vector2>& inner, const Fill& fill);
  /// One textured quad (local corners bottom-left and top-right, uv top-left origin).
  static void Quad(UIRenderContext& ctx, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, const Color& color,
                   const TexturePtr& texture, bool alphaTexture = false);
};

}  // namespace engine
