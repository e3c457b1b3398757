#pragma once
#include "engine/math/Vector3.h"

namespace engine {

/// The result of NavMesh::SamplePosition.
struct NavMeshHit {
  bool hit = false;
  Vector3 position;       ///< world space, on the navmesh; (0, 0, 0) when nothing was found
  float distance = 0.0f;  ///< metres from the sampled point
  int mask = 0;           ///< area mask of the polygon found (bit 0 = the walkable area)
};

}  // namespace engine
