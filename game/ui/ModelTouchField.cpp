/*
 * Turns pointer movement into a clamped horizontal axis and notifies listeners, storing the value
 * before each event so that they read the new one.
 */
#include "game/ui/ModelTouchField.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(ModelTouchField);

void ModelTouchField::Drag(float horizontal) {
  m_Horizontal = std::clamp(horizontal, -1.0f, 1.0f);
  onDrag.Invoke();
}

void ModelTouchField::Release() {
  m_Horizontal = 0.0f;
  onRelease.Invoke();
}

void ModelTouchField::OnPointerDown(engine::PointerEventData&) { m_Pressed = true; }

void ModelTouchField::OnDrag(engine::PointerEventData& e) {
  if (!m_Pressed) return;
  float scale = 1.0f;
  if (auto* rt = GetComponent<engine::RectTransform>())
    if (engine::Canvas* c = rt->GetCanvas()) scale = c->ScaleFactor();
  // The scale converts canvas units to screen pixels: with radius 360 and scale 2, a drag of 180
  // pixels gives 0.25.
  Drag((e.position.x - e.pressPosition.x) / (radius * scale));
}

void ModelTouchField::OnPointerUp(engine::PointerEventData&) {
  // Without a press on this field, no release is raised.
  if (!m_Pressed) return;
  m_Pressed = false;
  Release();
}

}  // namespace Quillmarch::UI
