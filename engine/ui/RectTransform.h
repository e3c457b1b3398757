#pragma once
// RectTransform: the rectangle of a UI object, placed inside its parent's rectangle.
// Canvas units are those of the canvas's reference resolution (1920 x 1080), with the
// origin at the bottom-left of the canvas and y up, as in common engines. The anchors are
// fractions of the parent's rectangle (0,0 bottom-left, 1,1 top-right); when the two
// anchors differ on an axis the element stretches with its parent on that axis and
// sizeDelta is added to the stretched size. The object's Transform still counts: its local
// scale (x, y) and rotation about z apply around the pivot, and its local position (x, y)
// is an extra offset in parent units added after layout, so tweens can nudge a widget
// without fighting a layout group.
#include <string>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/ui/Affine2D.h"

namespace engine {

class Canvas;
class GameObject;

class RectTransform final : public Component {
 public:
  /// Anchor corners as fractions of the parent's rectangle.
  Vector2 AnchorMin() const { return m_AnchorMin; }
  void SetAnchorMin(Vector2 v) { m_AnchorMin = v; }
  Vector2 AnchorMax() const { return m_AnchorMax; }
  void SetAnchorMax(Vector2 v) { m_AnchorMax = v; }
  /// The point the element is positioned, scaled and rotated about, as a fraction of its own size.
  Vector2 Pivot() const { return m_Pivot; }
  void SetPivot(Vector2 v) { m_Pivot = v; }
  /// Pivot offset from the anchor reference point, canvas units.
  Vector2 AnchoredPosition() const { return m_AnchoredPosition; }
  void SetAnchoredPosition(Vector2 v) { m_AnchoredPosition = v; }
  /// Size minus the anchors' stretched size, canvas units (the size itself for unstretched anchors).
  Vector2 SizeDelta() const { return m_SizeDelta; }
  void SetSizeDelta(Vector2 v) { m_SizeDelta = v; }

  void Reflect(FieldVisitor& v) override;

  /// The object's RectTransform, added when it has none.
  static RectTransform& Ensure(GameObject& go);
  /// A new UI object with a RectTransform under `parent` (a root object when null).
  static RectTransform* Create(const std::string& name, Transform* parent);

  /// Stretches over the whole parent rectangle (anchors 0..1, no size delta, no offset).
  void StretchToParent();
  void SetAnchors(Vector2 min, Vector2 max) {
    m_AnchorMin = min;
    m_AnchorMax = max;
  }
  /// Sets the size along x or y (0 or 1) whatever the anchors, canvas units.
  void SetSizeWithCurrentAnchors(int axis, float size);

  /// Where this element sits inside a parent rectangle given in the parent's local space.
  struct Placement {
    Rect rect;          // own local space: origin at the pivot
    Affine2D toParent;  // own local space -> parent's local space
  };
  Placement ComputePlacement(const Rect& parentRect) const;
  /// The element's size inside a parent rectangle of the given size, canvas units.
  Vector2 SizeWithin(Vector2 parentSize) const {
    return {(m_AnchorMax.x - m_AnchorMin.x) * parentSize.x + m_SizeDelta.x, (m_AnchorMax.y - m_AnchorMin.y) * parentSize.y + m_SizeDelta.y};
  }

  /// Own rectangle in local space (origin at the pivot), canvas units.
  Rect LocalRect() const;
  /// Own local space -> canvas space.
  Affine2D LocalToCanvas() const;
  /// Bounding rectangle in canvas units (origin bottom-left, y up).
  Rect WorldRect() const;
  /// Bounding rectangle in window pixels (origin top-left, y down).
  Rect ScreenRect() const;
  /// The pivot's position in window pixels.
  Vector2 ScreenPosition() const;
  /// Converts a window-pixel point to this element's local space (origin at the pivot,
  /// canvas units, y up). False when the element is not under a canvas or is squashed flat.
  bool ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& localPoint) const;
  /// The canvas whose screen space this element is laid out in, or null.
  Canvas* GetCanvas() const;

  /// Local rectangle and local->canvas map of any object under a canvas; objects without a
  /// RectTransform fill their parent's rectangle. False (and the screen rectangle) when no
  /// canvas is above `go`.
  static bool Resolve(const GameObject& go, Rect& rect, Affine2D& toCanvas);

 private:
  Vector2 m_AnchorMin{0.5f, 0.5f};
  Vector2 m_AnchorMax{0.5f, 0.5f};
  Vector2 m_Pivot{0.5f, 0.5f};
  Vector2 m_AnchoredPosition;
  Vector2 m_SizeDelta{100.0f, 100.0f};
};

}  // namespace engine
