/*
 * Reads a scene's navmesh settings from JSON and condenses them into the salt that NavMesh::Bake
 * feeds to the geometry hash. A rejected number leaves its field as it was, so one bad value does
 * not stop the bake.
 */
#include "engine/nav/NavMeshBuildSettings.h"

#include <cstring>

#include "engine/io/Log.h"
#include "engine/scene/Layers.h"
#include "nlohmann/json.hpp"

namespace engine {

void NavMeshBuildSettings::ApplyJson(const nlohmann::json& nav, const char* where) {
  if (!nav.is_object()) {
    Log::Warning(fmt::format("{}: settings.nav must be an object; using the default navmesh settings", where));
    return;
  }
  auto number = [&](const char* key, float& field, float lo, float hi) {
    auto it = nav.find(key);
    if (it == nav.end()) return;
    if (!it->is_number() || it->get<double>() < lo || it->get<double>() > hi) {
      Log::Warning(fmt::format("{}: settings.nav.{} must be a number in [{}, {}]; keeping {}", where, key, lo, hi, field));
      return;
    }
    field = it->get<float>();
  };
  number("agentRadius", agentRadius, 0.0f, 50.0f);
  number("agentHeight", agentHeight, 0.05f, 100.0f);
  number("agentClimb", agentClimb, 0.0f, 50.0f);
  number("agentSlope", agentSlope, 0.0f, 89.9f);
  number("cellSize", cellSize, 0.02f, 5.0f);
  number("cellHeight", cellHeight, 0.01f, 5.0f);
  if (auto it = nav.find("layers"); it != nav.end()) {
    if (!it->is_array()) {
      Log::Warning(fmt::format("{}: settings.nav.layers must be a list of layer names", where));
      return;
    }
    // Starts at zero because the list replaces the default mask: a lone name on layer 8 gives 1 <<
    // 8 = 256, and an empty or wholly unknown list leaves no layer walkable.
    uint32_t mask = 0;
    for (auto& name : *it) {
      int layer = name.is_string() ? Layers::NameToLayer(name.get<std::string>()) : -1;
      if (layer < 0) {
        Log::Warning(fmt::format("{}: settings.nav.layers: unknown layer {}", where, name.dump()));
        continue;
      }
      mask |= 1u << layer;
    }
    walkableLayers = mask;
  }
}

uint64_t NavMeshBuildSettings::Salt() const {
  uint64_t h = 0;
  const float f[] = {agentRadius, agentHeight, agentClimb, agentSlope, cellSize, cellHeight};
  for (float v : f) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    // Multiplying before each add makes the order count, so radius 0.5 with height 2 mixes
    // differently from radius 2 with height 0.5; unsigned overflow simply wraps.
    h = h * 0x100000001b3ull + bits;
  }
  return h * 31 + walkableLayers;
}

}  // namespace engine
