#pragma once
// The menu's touch field that turns the displayed model: a press anywhere on it and a
// horizontal drag give an axis in -1..1 (full deflection at `radius` canvas units from
// where the finger went down), raised on every drag movement; lifting the finger sets the
// axis back to 0 and raises the release notification. Vertical movement is ignored.
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UIEvent.h"

namespace Quillmarch::UI {

class ModelTouchField final : public engine::Component,
                              public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler,
                              public engine::IDragHandler {
 public:
  /// Canvas units of horizontal drag for a full deflection.
  float radius = 360.0f;
  /// Raised on every drag movement, after Horizontal() has its new value.
  engine::UIEvent onDrag;
  /// Raised when the finger lifts, after the axis has returned to 0.
  engine::UIEvent onRelease;

  /// -1 (full left) .. 1 (full right).
  float Horizontal() const { return m_Horizontal; }
  /// Sets the axis as a drag would and raises onDrag (keyboard, pad and tests).
  void Drag(float horizontal);
  /// Returns the axis to 0 and raises onRelease.
  void Release();

  void Reflect(engine::FieldVisitor& v) override { v("radius", radius); }
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;

 private:
  float m_Horizontal = 0.0f;
  bool m_Pressed = false;
};

}  // namespace Quillmarch::UI
