#pragma once
// The settings of one kind of crumbling tile, a data asset under "FallTraps/":
//   { "trapMaterials": ["Materials/TileWorn2", "Materials/TileWorn1"], "destroyTime": 5,
//     "canBeDestroy": true }
// trapMaterials are the looks of a worn tile: the last entry for the first hit, the
// first entry for the last look.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"

class FallTrapItem {
 public:
  std::vector<engine::MaterialPtr> trapMaterials;
  /// Carried by the asset; nothing reads it.
  float destroyTime = 0.0f;
  /// Whether a fully worn tile drops away.
  bool canBeDestroy = true;

  /// The asset at `path` (cached); null with a warning naming the file when it is missing
  /// or malformed.
  static std::shared_ptr<const FallTrapItem> Load(const std::string& path);
};
