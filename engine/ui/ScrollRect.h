#pragma once
// ScrollRect: a viewport that shows part of a larger content rectangle, moved by dragging
// (and by the mouse wheel over it). After a drag the content glides on and slows down
// (inertia); past an edge it is pulled back softly (elastic) or held (clamped). Motion
// runs on real time, so lists scroll while the game is paused. The viewport (the scroll
// rect's own object unless set) clips its content: a RectMask2D is added when missing.
// The content must be a child of the viewport.
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

class RectTransform;

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Component,
                   public IPointerDownHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  RectTransform* Content() const { return m_Content.Get(); }
  void SetContent(RectTransform* content) { m_Content = content; }
  /// The clipping rectangle; the scroll rect's own when not set.
  RectTransform* Viewport() const;
  void SetViewport(RectTransform* viewport);
  bool Horizontal() const { return m_Horizontal; }
  bool Vertical() const { return m_Vertical; }
  void SetAxes(bool horizontal, bool vertical) {
    m_Horizontal = horizontal;
    m_Vertical = vertical;
  }
  MovementType GetMovementType() const { return m_MovementType; }
  void SetMovementType(MovementType m) { m_MovementType = m; }
  bool Inertia() const { return m_Inertia; }
  void SetInertia(bool on) { m_Inertia = on; }
  /// Fraction of the speed kept per second of gliding.
  void SetDecelerationRate(float r) { m_DecelerationRate = r; }
  /// Seconds the elastic pull-back takes, roughly.
  void SetElasticity(float s) { m_Elasticity = s; }
  /// Canvas units per mouse-wheel step.
  void SetScrollSensitivity(float units) { m_ScrollSensitivity = units; }

  /// Canvas units per second of real time.
  Vector2 Velocity() const { return m_Velocity; }
  void SetVelocity(Vector2 v) { m_Velocity = v; }
  void StopMovement() { m_Velocity = {0, 0}; }
  bool IsDragging() const { return m_Dragging; }
  /// 0 shows the left (bottom) end of the content, 1 the right (top) end.
  float NormalizedPosition(int axis);
  void SetNormalizedPosition(int axis, float value);

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void LateUpdate() override;

  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 protected:
  /// The content's rectangle in the viewport's local space; lists that hold only some
  /// of their items widen it toward the items they do not hold.
  virtual Rect ContentBounds();
  /// Called after the content moved (by a drag, inertia or code).
  virtual void OnContentMoved() {}
  /// The viewport's rectangle in its own local space.
  Rect ViewBounds() const;
  /// How far the content must move to come back within the view, after moving by `delta`.
  Vector2 CalculateOffset(Vector2 delta);
  void SetContentAnchoredPosition(Vector2 position);
  /// Moves the content without that counting as scrolling (cells recycled at an edge).
  void ShiftContent(Vector2 delta);

  Ref<RectTransform> m_Content;
  Ref<RectTransform> m_Viewport;
  bool m_Horizontal = false;
  bool m_Vertical = true;
  MovementType m_MovementType = MovementType::Elastic;
  float m_Elasticity = 0.1f;
  bool m_Inertia = true;
  float m_DecelerationRate = 0.135f;
  float m_ScrollSensitivity = 40.0f;

  Vector2 m_Velocity;
  bool m_Dragging = false;
  Vector2 m_PointerStartLocal;
  Vector2 m_ContentStartPosition;
  Vector2 m_PrevPosition;
};

}  // namespace engine
