#pragma once
// Completes a revival in the hexagon arena: on PlayerResurrectionEvent the player is set
// down at the event's spot with a still body and the revival panel closes (which lets the
// game clock run again). One per arena scene.
#include "engine/scene/Component.h"

namespace Quillmarch::Environment::Hexo {

class HexoPlayerRevival final : public engine::Component {
 public:
  void Awake() override;
};

}  // namespace Quillmarch::Environment::Hexo
