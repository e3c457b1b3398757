#pragma once
#include "engine/math/Vector3.h"

namespace engine {

class Collider;

/// The result of Physics::Raycast.
struct RaycastHit {
  Vector3 point;               ///< world space
  Vector3 normal;              ///< world space, unit, of the surface hit
  float distance = 0.0f;       ///< metres from the ray's origin
  Collider* collider = nullptr;  ///< valid until the end of the frame
};

}  // namespace engine
