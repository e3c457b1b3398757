#pragma once
#include <cstdint>

#include "nlohmann/json_fwd.hpp"

namespace engine {

/// How a navmesh is baked. A scene overrides any of these in its settings block:
///   "settings": { "nav": { "agentRadius": 0.5, "agentHeight": 2, "agentClimb": 0.4,
///                          "agentSlope": 45, "layers": ["Ground"], "cellSize": 0.25 } }
struct NavMeshBuildSettings {
  float agentRadius = 0.5f;   ///< metres kept clear of walls and edges
  float agentHeight = 2.0f;   ///< metres of headroom needed
  float agentClimb = 0.4f;    ///< metres of step an agent walks up
  float agentSlope = 45.0f;   ///< degrees of the steepest walkable slope
  uint32_t walkableLayers = 1u << 8;  ///< layers whose static colliders are walked on ("Ground")
  float cellSize = 0.25f;     ///< metres per voxel across; smaller is finer and slower
  float cellHeight = 0.05f;   ///< metres per voxel up

  /// Applies the "nav" object of a scene's settings; bad fields are logged (naming `where`) and skipped.
  void ApplyJson(const nlohmann::json& nav, const char* where);
  /// Mixes every field into a bake cache key, so that other settings never reuse a bake.
  uint64_t Salt() const;
};

}  // namespace engine
