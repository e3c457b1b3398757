#pragma once
// What a pointer handler is told. Positions are window pixels (origin top-left, y down);
// use RectTransform::ScreenPointToLocalPoint or Canvas::ScaleFactor to turn them into
// canvas units.
#include "engine/math/Vector2.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;

struct PointerEventData {
  /// -1 for the mouse, the finger id for a touch.
  int pointerId = -1;
  /// Where the pointer is now, window pixels.
  Vector2 position;
  /// Movement since this pointer's previous event, window pixels.
  Vector2 delta;
  /// Where the pointer went down, window pixels.
  Vector2 pressPosition;
  /// True between begin-drag and end-drag.
  bool dragging = false;
  /// A release now would be a click (down and up on the same widget, no drag taken over).
  bool eligibleForClick = false;
  /// The top-most object under the pointer (the hit, before bubbling), or null.
  Ref<GameObject> pointerCurrentRaycast;
  /// The object that received the down (after bubbling), or null.
  Ref<GameObject> pointerPress;
  /// The object that receives the drag events, or null.
  Ref<GameObject> pointerDrag;
};

}  // namespace engine
