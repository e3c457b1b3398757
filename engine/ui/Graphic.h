#pragma once
// Graphic: the base of everything the UI draws (Image, Text). A graphic has a colour, may
// take pointers (raycastTarget) and adds its triangles when the UI module walks the
// canvas. Buttons tint it through a separate state tint, so that a tween on the colour
// and a button's pressed look do not overwrite each other.
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/scene/Component.h"
#include "engine/ui/GraphicGeometry.h"

namespace engine {

struct UIRenderContext;

class Graphic : public Component {
 public:
  const Color& GetColor() const { return m_Color; }
  void SetColor(const Color& c) { m_Color = c; }
  float GetAlpha() const { return m_Color.a; }
  void SetAlpha(float a) { m_Color.a = a; }
  /// Whether pointers hit this graphic (an invisible one still does).
  bool RaycastTarget() const { return m_RaycastTarget; }
  void SetRaycastTarget(bool on) { m_RaycastTarget = on; }
  /// Multiplies the colour; set by buttons for their hover and pressed looks.
  const Color& StateTint() const { return m_StateTint; }
  void SetStateTint(const Color& c) { m_StateTint = c; }
  /// Colour times state tint.
  Color EffectiveColor() const { return m_Color * m_StateTint; }

  void Reflect(FieldVisitor& v) override;
  void Awake() override;

  /// Adds the graphic's triangles; `rect` is its local rectangle (origin at the pivot).
  virtual void Populate(UIRenderContext& ctx, const Rect& rect) = 0;
  /// Whether a point already inside the rectangle (local units) counts as a hit.
  virtual bool IsRaycastLocationValid(Vector2 /*localPoint*/, const Rect& /*rect*/) const { return true; }
  /// Writes every setting of the graphic its triangles depend on (the colours are written
  /// already), so that unchanged triangles are kept from one frame to the next; false when
  /// the graphic cannot say, and is then built every frame.
  virtual bool WriteLookKey(GeometryKey& /*key*/) { return false; }

  /// The triangles the UI module kept from the last time this graphic was built.
  GraphicGeometry& KeptGeometry() { return m_Kept; }

 private:
  Color m_Color = Color::White();
  Color m_StateTint = Color::White();
  bool m_RaycastTarget = true;
  GraphicGeometry m_Kept;
};

}  // namespace engine
