/*
 * Adds the model to the owned list first, then writes back the star balance less the price.
 */
#include "game/core/UnlockModelCommand.h"

#include "game/core/PlayerModel.h"

namespace Quillmarch {

void UnlockModelCommand::Execute() {
  auto& player = GetModel<PlayerModel>();
  player.AddModel(m_UUID);
  player.starCount.SetValue(player.starCount.Value() - m_Count);
}

}  // namespace Quillmarch
