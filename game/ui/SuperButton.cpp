#include "game/ui/SuperButton.h"

#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/PointerEventData.h"

QM_REGISTER_COMPONENT(SuperButton);

namespace {
constexpr int kMouse = engine::PointerEvent::kMouse;

// The mouse's left button went down this frame: the press that follows the enter will
// report it.
bool MousePressedThisFrame() {
  for (const engine::PointerEvent& ev : engine::Input::Get().PointerEvents())
    if (ev.pointerId == kMouse && ev.phase == engine::PointerPhase::Down) return true;
  return false;
}
}  // namespace

void SuperButton::OnPointerEnter(engine::PointerEventData& data) {
  if (data.pointerId == kMouse && (!engine::Input::Get().GetMouseButton(0) || MousePressedThisFrame())) return;
  onEnter.Invoke();
}

void SuperButton::OnPointerDown(engine::PointerEventData& data) {
  if (data.pointerId == kMouse) onEnter.Invoke();
  onDown.Invoke();
}
