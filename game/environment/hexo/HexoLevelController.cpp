/*
 * Collects landing spots for a floor by scanning its direct children afresh on each call; nothing
 * is cached, so a result can go stale once a tile starts to fall.
 */
#include "game/environment/hexo/HexoLevelController.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/LogKit.h"
#include "game/environment/hexo/HexoBlock.h"

namespace Quillmarch::Environment::Hexo {

QM_REGISTER_COMPONENT(HexoLevelController);

std::vector<engine::Vector3> HexoLevelController::GetAliveBlock() const {
  std::vector<engine::Vector3> alive;
  for (const auto& child : GetGameObject().Children()) {
    const HexoBlock* block = child->GetComponent<HexoBlock>();
    // A worn tile still counts; children without a HexoBlock do not.
    if (block && !block->IsDestroying())
      alive.push_back(child->GetTransform().Position() + engine::Vector3(0.0f, kSpotHeight, 0.0f));
  }
  LogKit::LogInfo("Alive Block Count: " + std::to_string(alive.size()), 0);
  return alive;
}

}  // namespace Quillmarch::Environment::Hexo
