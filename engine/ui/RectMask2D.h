#pragma once
// RectMask2D: clips everything below its object to its rectangle (a scroll view's
// viewport). Clipping is by the rectangle's window-pixel bounds, and pointers outside it
// do not reach the clipped widgets either.
#include "engine/scene/Component.h"

namespace engine {

class RectMask2D final : public Component {
 public:
  void Awake() override;
};

}  // namespace engine
