#pragma once
// Image: a picture or a procedural shape. The picture comes from a resource path
// ("Sprite/scene_00", a PNG) or from code (SetTexture); without one the image is a plain
// shape in its colour. Shapes (rectangle, rounded rectangle, ellipse, star) clip the
// picture too, so an icon can have rounded corners. A procedural look adds an outline, a
// vertical gradient and a soft drop shadow. Sliced images keep their picture's borders
// unscaled (nine-slice, one texture pixel per canvas unit); filled images show a part of
// themselves for progress bars and cooldowns.
#include <string>

#include "engine/math/Color.h"
#include "engine/render/TextureData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIGeometry.h"

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 2 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class Image final : public Graphic {
 public:
  /// Resource path of the picture (without extension); empty for a plain shape.
  const std::string& Sprite() const { return m_Sprite; }
  void SetSprite(const std::string& path);
  /// Shows a picture made in code (replaces the sprite path).
  void SetTexture(TexturePtr texture);
  /// The picture shown, loading it when needed; null for a plain shape or a missing picture.
  TexturePtr Texture();

  ImageShape Shape() const { return m_Shape; }
  void SetShape(ImageShape s) { m_Shape = s; }
  /// Corner radius of a rounded rectangle, canvas units.
  float CornerRadius() const { return m_CornerRadius; }
  void SetCornerRadius(float r) { m_CornerRadius = r; }
  /// Outline drawn inside the edge, canvas units (0: none).
  float OutlineWidth() const { return m_OutlineWidth; }
  void SetOutlineWidth(float w) { m_OutlineWidth = w; }
  const Color& OutlineColor() const { return m_OutlineColor; }
  void SetOutlineColor(const Color& c) { m_OutlineColor = c; }
  /// With a gradient the fill runs from gradientBottom to gradientTop (times the colour).
  bool UseGradient() const { return m_UseGradient; }
  void SetGradient(const Color& top, const Color& bottom) {
    m_UseGradient = true;
    m_GradientTop = top;
    m_GradientBottom = bottom;
  }
  /// Drop shadow offset, canvas units (y up; 0,0: none).
  Vector2 ShadowOffset() const { return m_ShadowOffset; }
  void SetShadow(Vector2 offset, const Color& c) {
    m_ShadowOffset = offset;
    m_ShadowColor = c;
  }

  ImageType Type() const { return m_Type; }
  void SetType(ImageType t) { m_Type = t; }
  /// Nine-slice borders in texture pixels.
  void SetBorder(float left, float bottom, float right, float top);
  FillMethod GetFillMethod() const { return m_FillMethod; }
  void SetFillMethod(FillMethod m) { m_FillMethod = m; }
  /// 0..1, the part shown by a filled image.
  float FillAmount() const { return m_FillAmount; }
  void SetFillAmount(float a);
  /// Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom,
  /// 1 from the top. Radial: quarter turns from the top where the sweep starts.
  int FillOrigin() const { return m_FillOrigin; }
  void SetFillOrigin(int o) { m_FillOrigin = o; }
  bool FillClockwise() const { return m_FillClockwise; }
  void SetFillClockwise(bool cw) { m_FillClockwise = cw; }
  /// Fit the picture inside the rectangle keeping its aspect ratio.
  bool PreserveAspect() const { return m_PreserveAspect; }
  void SetPreserveAspect(bool on) { m_PreserveAspect = on; }
  /// Sets the size to the picture's size in pixels (one pixel per canvas unit).
  void SetNativeSize();

  void Reflect(FieldVisitor& v) override;
  void Populate(UIRenderContext& ctx, const Rect& rect) override;
  bool IsRaycastLocationValid(Vector2 localPoint, const Rect& rect) const override;
  bool WriteLookKey(GeometryKey& key) override;

 private:
  /// The outline as the band between the shape and its outline `inset` inwards; false
  /// (nothing drawn) where the shape has no such band.
  /// The drop shadow over `sr` without the part the shape over `r` hides; false (nothing
  /// drawn) where that part cannot be told.
  bool DrawDropShadow(UIRenderContext& ctx, const Rect& r, const Rect& sr, const Color& color);
  bool DrawOutlineBand(UIRenderContext& ctx, const Rect& r, float radius, float inset, const Color& color);
  void DrawShape(UIRenderContext& ctx, const Rect& r, float radius, const Color& bottom, const Color& top,
                 const TexturePtr& tex, bool textured);
  void DrawSliced(UIRenderContext& ctx, const Rect& r, const TexturePtr& tex, const Color& c);
  Rect FitRect(const Rect& r, const TexturePtr& tex) const;

  std::string m_Sprite;
  TexturePtr m_Texture;
  std::string m_LoadedSprite;  // the path m_Texture was loaded for
  bool m_CodeTexture = false;
  ImageShape m_Shape = ImageShape::Rectangle;
  float m_CornerRadius = 0.0f;
  float m_OutlineWidth = 0.0f;
  Color m_OutlineColor = Color::Black();
  bool m_UseGradient = false;
  Color m_GradientTop = Color::White();
  Color m_GradientBottom = Color::White();
  Vector2 m_ShadowOffset;
  Color m_ShadowColor{0, 0, 0, 0.25f};
  ImageType m_Type = ImageType::Simple;
  float m_BorderLeft = 0, m_BorderBottom = 0, m_BorderRight = 0, m_BorderTop = 0;
  FillMethod m_FillMethod = FillMethod::Horizontal;
  float m_FillAmount = 1.0f;
  int m_FillOrigin = 0;
  bool m_FillClockwise = true;
  bool m_PreserveAspect = false;
};

}  // namespace engine
