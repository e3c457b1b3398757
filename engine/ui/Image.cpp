/*
 * Turns an image's settings into UI geometry. Populate gets the picture from Texture(), then
 * either hands over to DrawSliced or paints back to front: shadow, outline, fill. These steps
 * build their polygon in the context's shared point buffer, so one overwrites what the last left
 * there, and DrawShape also cuts it for filled images. Parts hidden under an opaque shape are left
 * out where that can be worked out. WriteLookKey gathers the settings this drawing reads, so a
 * setting added to the drawing belongs there as well.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/UIRenderContext.h"

namespace engine {

QM_REGISTER_COMPONENT(Image);

void Image::Reflect(FieldVisitor& v) {
  Graphic::Reflect(v);
  v("sprite", m_Sprite);
  v("shape", m_Shape);
  v("cornerRadius", m_CornerRadius);
  v("outlineWidth", m_OutlineWidth);
  v("outlineColor", m_OutlineColor);
  v("useGradient", m_UseGradient);
  v("gradientTop", m_GradientTop);
  v("gradientBottom", m_GradientBottom);
  v("shadowOffset", m_ShadowOffset);
  v("shadowColor", m_ShadowColor);
  v("imageType", m_Type);  // "type" names the component in scene files
  v("borderLeft", m_BorderLeft);
  v("borderBottom", m_BorderBottom);
  v("borderRight", m_BorderRight);
  v("borderTop", m_BorderTop);
  v("fillMethod", m_FillMethod);
  v("fillAmount", m_FillAmount);
  v("fillOrigin", m_FillOrigin);
  v("fillClockwise", m_FillClockwise);
  v("preserveAspect", m_PreserveAspect);
}

void Image::SetSprite(const std::string& path) {
  m_Sprite = path;
  m_CodeTexture = false;
}

// The path is cleared because Populate reads a path without a picture as a failed load and draws
// nothing; with no path, a null texture leaves a plain shape.
void Image::SetTexture(TexturePtr texture) {
  m_Texture = std::move(texture);
  m_CodeTexture = true;
  m_Sprite.clear();
}

TexturePtr Image::Texture() {
  if (m_CodeTexture) return m_Texture;
  if (m_Sprite.empty()) return nullptr;
  // The path is noted even when the lookup gives null, so a missing picture is asked for once and
  // not at each call, until the path changes.
  if (m_LoadedSprite != m_Sprite) {
    m_LoadedSprite = m_Sprite;
    m_Texture = UIModule::Get().Sprites().Get(m_Sprite, "image \"" + GetGameObject().Name() + "\"");
  }
  return m_Texture;
}

void Image::SetBorder(float left, float bottom, float right, float top) {
  m_BorderLeft = left;
  m_BorderBottom = bottom;
  m_BorderRight = right;
  m_BorderTop = top;
}

void Image::SetFillAmount(float a) { m_FillAmount = Mathf::Clamp01(a); }

void Image::SetNativeSize() {
  TexturePtr tex = Texture();
  if (!tex) return;
  auto& rt = RectTransform::Ensure(GetGameObject());
  rt.SetSizeWithCurrentAnchors(0, static_cast<float>(tex->width));
  rt.SetSizeWithCurrentAnchors(1, static_cast<float>(tex->height));
}

// Shrinks one side and centres the result: a 50x50 picture in a 200x100 rectangle has aspect 1
// against 2, so the width becomes 100 and x moves by 50. The early return also avoids dividing by
// zero.
Rect Image::FitRect(const Rect& r, const TexturePtr& tex) const {
  if (!tex || tex->width <= 0 || tex->height <= 0 || r.width <= 0 || r.height <= 0) return r;
  float aspect = static_cast<float>(tex->width) / static_cast<float>(tex->height);
  float w = r.width, h = r.height;
  if (w / h > aspect)
    w = h * aspect;
  else
    h = w / aspect;
  return Rect(r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h);
}

void Image::Populate(UIRenderContext& ctx, const Rect& rect) {
  TexturePtr tex = Texture();
  if (!m_Sprite.empty() && !tex) return;  // a missing picture shows nothing
  const Color c = EffectiveColor();
  if (c.a <= 0.0f && m_OutlineWidth <= 0.0f) return;
  const Rect r = m_PreserveAspect ? FitRect(rect, tex) : rect;
  // Slicing replaces the whole procedural look: no shadow, outline, gradient or shape cut. A
  // sliced image without a picture carries on as a plain shape.
  if (m_Type == ImageType::Sliced && tex) {
    DrawSliced(ctx, r, tex, c);
    return;
  }
  const Color top = m_UseGradient ? m_GradientTop * c : c;
  const Color bottom = m_UseGradient ? m_GradientBottom * c : c;
  Color oc = m_OutlineColor;
  oc.a *= c.a;
  // Held to half the shorter side so that the inner rectangle cannot turn negative: 10 on a 100x12
  // image becomes 6, leaving an inner height of 0, which DrawShape skips.
  const float w = m_OutlineWidth > 0.0f ? std::min({m_OutlineWidth, r.width * 0.5f, r.height * 0.5f}) : 0.0f;
  // A fill that lets nothing below it show, and whether the whole shape does (its outline
  // or, without one, its fill).
  const bool fillHides = !tex && top.a * ctx.alpha >= 1.0f && bottom.a * ctx.alpha >= 1.0f &&
                         !(m_Type == ImageType::Filled && m_FillAmount < 1.0f);
  const bool shapeHides = m_OutlineWidth > 0.0f ? oc.a * ctx.alpha >= 1.0f : fillHides;
  // The shadow comes first so that the shape covers it, and takes the outer rectangle and radius,
  // so its silhouette includes the outline.
  if (m_ShadowOffset.x != 0.0f || m_ShadowOffset.y != 0.0f) {
    Color sc = m_ShadowColor;
    sc.a *= c.a;
    const Rect sr(r.x + m_ShadowOffset.x, r.y + m_ShadowOffset.y, r.width, r.height);
    if (!shapeHides || !DrawDropShadow(ctx, r, sr, sc)) DrawShape(ctx, sr, m_CornerRadius, sc, sc, nullptr, false);
  }
  Rect inner = r;
  float radius = m_CornerRadius;
  if (m_OutlineWidth > 0.0f) {
    // Under a fill that hides everything below it, the outline is only the band the fill
    // leaves, reaching a pixel in under it so that the fill's fringe still blends over it.
    if (!fillHides || !DrawOutlineBand(ctx, r, radius, w + ctx.LocalPixel(), oc)) DrawShape(ctx, r, radius, oc, oc, nullptr, false);
    inner = Rect(r.x + w, r.y + w, r.width - 2 * w, r.height - 2 * w);
    // Corners stay concentric: radius 12 inside an outline of 4 becomes 8.
    radius = std::max(radius - w, 0.0f);
  }
  DrawShape(ctx, inner, radius, bottom, top, tex, true);
}

// A rectangle at y 0 with its shadow 4 lower keeps just the strip from -4 to 0. A corner radius of
// 10 raises the cut to 10, because the shadow shows beside the rounded corners. A star has no such
// simple cut, so the caller draws its shadow whole.
bool Image::DrawDropShadow(UIRenderContext& ctx, const Rect& r, const Rect& sr, const Color& color) {
  // A shadow straight below its shape is hidden by it above the height where the shape is
  // widest: there every row of the shadow is a row of the shape higher up, no wider.
  if (m_ShadowOffset.x != 0.0f || m_ShadowOffset.y >= 0.0f || r.width <= 0 || r.height <= 0) return false;
  float widest = 0.0f;
  switch (m_Shape) {
    case ImageShape::RoundedRectangle: widest = std::max(std::min({m_CornerRadius, r.width * 0.5f, r.height * 0.5f}), 0.0f); break;
    case ImageShape::Ellipse: widest = r.height * 0.5f; break;
    case ImageShape::Rectangle: break;
    case ImageShape::Star: return false;
  }
  static thread_local std::vector<Vector2> shown;
  std::vector<Vector2>& poly = *ctx.points;
  UIGeometry::ShapePolygon(m_Shape, sr, m_CornerRadius, ctx.LocalPixel(), poly);
  UIGeometry::ClipHalfPlane(poly, 1, r.y + widest, true, shown);
  UIGeometry::Fill fill;
  fill.bottom = fill.top = color;
  fill.rect = sr;
  fill.antiAlias = m_Shape != ImageShape::Rectangle || m_Type == ImageType::Filled;  // as DrawShape's
  UIGeometry::FillPolygonPart(ctx, poly, shown, fill);
  return true;
}

// An empty rectangle counts as done, since the caller's full shape would draw nothing either. The
// inset is tried before drawing, so after false the caller can paint the whole outline.
bool Image::DrawOutlineBand(UIRenderContext& ctx, const Rect& r, float radius, float inset, const Color& color) {
  if (r.width <= 0 || r.height <= 0) return true;
  static thread_local std::vector<Vector2> band;
  std::vector<Vector2>& outer = *ctx.points;
  const float pixel = ctx.LocalPixel();
  if (!UIGeometry::InsetPolygon(m_Shape, r, radius, inset, pixel, band)) return false;
  UIGeometry::ShapePolygon(m_Shape, r, radius, pixel, outer);
  UIGeometry::Fill fill;
  fill.bottom = fill.top = color;
  fill.rect = r;
  fill.antiAlias = m_Shape != ImageShape::Rectangle || m_Type == ImageType::Filled;  // as DrawShape's
  UIGeometry::FillRing(ctx, outer, band, fill);
  return true;
}

void Image::DrawShape(UIRenderContext& ctx, const Rect& r, float radius, const Color& bottom, const Color& top,
                      const TexturePtr& tex, bool textured) {
  if (r.width <= 0 || r.height <= 0) return;
  // The cut needs a buffer of its own: the context's second one is the fill's.
  static thread_local std::vector<Vector2> cut;
  std::vector<Vector2>& poly = *ctx.points;
  UIGeometry::ShapePolygon(m_Shape, r, radius, ctx.LocalPixel(), poly);
  const std::vector<Vector2>* shown = &poly;
  Vector2 center = r.Center();
  bool useCentroid = true;
  if (m_Type == ImageType::Filled && m_FillAmount < 1.0f) {
    switch (m_FillMethod) {
      case FillMethod::Horizontal:
        // Origin 1 keeps the far side: 0.3 of a 200 wide image at x 0 cuts at 140 and shows 140 to
        // 200. Other values fill from the left, showing 0 to 60.
        if (m_FillOrigin == 1)
          UIGeometry::ClipHalfPlane(poly, 0, r.x + r.width * (1 - m_FillAmount), false, cut);
        else
          UIGeometry::ClipHalfPlane(poly, 0, r.x + r.width * m_FillAmount, true, cut);
        break;
      case FillMethod::Vertical:
        if (m_FillOrigin == 1)
          UIGeometry::ClipHalfPlane(poly, 1, r.y + r.height * (1 - m_FillAmount), false, cut);
        else
          UIGeometry::ClipHalfPlane(poly, 1, r.y + r.height * m_FillAmount, true, cut);
        break;
      case FillMethod::Radial360:
        UIGeometry::RadialCut(poly, center, 90.0f * static_cast<float>(m_FillOrigin), m_FillAmount, m_FillClockwise, cut);
        useCentroid = false;
        break;
    }
    shown = &cut;
  }
  if (shown->size() < 3) return;
  // The average of the points left replaces the rectangle's centre, which a straight cut can put
  // outside the shape: a quarter of a 100 wide bar ends at 25, while the centre is at 50. A radial
  // cut keeps the rectangle's centre, the tip of its sector.
  if (useCentroid) {
    Vector2 sum;
    for (const Vector2& p : *shown) sum += p;
    center = sum / static_cast<float>(shown->size());
  }
  UIGeometry::Fill fill;
  fill.bottom = bottom;
  fill.top = top;
  fill.rect = r;
  if (textured) fill.texture = tex;
  // A plain rectangle of a picture has its edges on pixel boundaries already: no fringe.
  fill.antiAlias = m_Shape != ImageShape::Rectangle || m_Type == ImageType::Filled;
  UIGeometry::FillPolygon(ctx, *shown, center, fill);
}

void Image::DrawSliced(UIRenderContext& ctx, const Rect& r, const TexturePtr& tex, const Color& c) {
  const float tw = static_cast<float>(std::max(tex->width, 1)), th = static_cast<float>(std::max(tex->height, 1));
  float l = m_BorderLeft, rgt = m_BorderRight, b = m_BorderBottom, t = m_BorderTop;
  // A rectangle smaller than its borders shrinks them in proportion.
  if (l + rgt > r.width && l + rgt > 0) {
    // Borders of 30 and 30 in a width of 40 shrink by 2/3 to 20 each; the middle column then has
    // no width and is skipped below.
    float k = r.width / (l + rgt);
    l *= k;
    rgt *= k;
  }
  if (b + t > r.height && b + t > 0) {
    float k = r.height / (b + t);
    b *= k;
    t *= k;
  }
  const float xs[4] = {r.x, r.x + l, r.x + r.width - rgt, r.x + r.width};
  const float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
  // Texture coordinates use the borders before shrinking, so a small rectangle shows whole corners
  // scaled down, not cropped. A 64 wide picture with borders of 16 gives 0, 0.25, 0.75, 1.
  const float us[4] = {0, m_BorderLeft / tw, 1 - m_BorderRight / tw, 1};
  const float vs[4] = {1, 1 - m_BorderBottom / th, m_BorderTop / th, 0};  // texture rows run top-down
  for (int yi = 0; yi < 3; ++yi)
    for (int xi = 0; xi < 3; ++xi) {
      if (xs[xi + 1] <= xs[xi] || ys[yi + 1] <= ys[yi]) continue;
      UIGeometry::Quad(ctx, {xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]}, {us[xi], vs[yi + 1]}, {us[xi + 1], vs[yi]}, c, tex);
    }
}

bool Image::WriteLookKey(GeometryKey& key) {
  TexturePtr tex = Texture();
  key.Add(tex.get());
  if (tex) {
    // The pointer alone would miss a picture changed in place.
    key.Add(tex->version);
    key.Add(tex->width);
    key.Add(tex->height);
  }
  // Tells a plain shape from a missing picture: both have a null texture, yet Populate draws the
  // first and skips the second.
  key.Add(m_Sprite.empty());
  key.Add(static_cast<int>(m_Shape));
  key.Add(m_CornerRadius);
  key.Add(m_OutlineWidth);
  key.Add(m_OutlineColor);
  key.Add(m_UseGradient);
  key.Add(m_GradientTop);
  key.Add(m_GradientBottom);
  key.Add(m_ShadowOffset);
  key.Add(m_ShadowColor);
  key.Add(static_cast<int>(m_Type));
  key.Add(Rect(m_BorderLeft, m_BorderBottom, m_BorderRight, m_BorderTop));
  key.Add(static_cast<int>(m_FillMethod));
  key.Add(m_FillAmount);
  key.Add(m_FillOrigin);
  key.Add(m_FillClockwise);
  key.Add(m_PreserveAspect);
  return true;
}

// Scales the ellipse to a unit circle: in a 200x100 image, a point 80 right and 40 up from the
// centre gives 0.64 + 0.64 = 1.28 and misses. Other shapes accept their whole rectangle, corners
// included.
bool Image::IsRaycastLocationValid(Vector2 p, const Rect& rect) const {
  if (m_Shape != ImageShape::Ellipse || rect.width <= 0 || rect.height <= 0) return true;
  Vector2 c = rect.Center();
  float dx = (p.x - c.x) / (rect.width * 0.5f), dy = (p.y - c.y) / (rect.height * 0.5f);
  return dx * dx + dy * dy <= 1.0f;
}

}  // namespace engine
