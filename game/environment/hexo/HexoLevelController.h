#pragma once
// One floor of hexagon tiles: its direct children are the tiles, in the scene's order.
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace Quillmarch::Environment::Hexo {

class HexoLevelController final : public engine::Component {
 public:
  /// Height above a tile's origin at which a revived player is set down, metres.
  static constexpr float kSpotHeight = 2.0f;

  /// World positions (each kSpotHeight above its tile) of the tiles that have not begun
  /// to fall, in child order; possibly empty.
  std::vector<engine::Vector3> GetAliveBlock() const;
};

}  // namespace Quillmarch::Environment::Hexo
