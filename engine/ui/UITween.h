#pragma once
// Tween shortcuts for UI objects (colour and alpha of images and texts, canvas group
// opacity, anchored position and size). Each targets the component it changes, so it
// dies with that component's object.
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;

class UITween {
 public:
  static Tween Fade(Graphic& g, float alpha, float duration);
  static Tween ColorTo(Graphic& g, const Color& color, float duration);
  static Tween Fade(CanvasGroup& group, float alpha, float duration);
  /// Anchored position to `end`, canvas units.
  static Tween AnchorPos(RectTransform& rt, Vector2 end, float duration);
  static Tween SizeDelta(RectTransform& rt, Vector2 end, float duration);
};

}  // namespace engine
