#pragma once
#include "engine/math/Vector3.h"

namespace engine {

/// A half-line in world space: `origin` plus t * `direction` (unit length), t >= 0.
struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
