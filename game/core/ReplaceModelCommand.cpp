/*
 * Changes the worn skin only after PlayerModel confirms ownership; setting currentModel also
 * stores it, through the listener PlayerModel registers.
 */
#include "game/core/ReplaceModelCommand.h"

#include "game/core/LogKit.h"
#include "game/core/PlayerModel.h"

namespace Quillmarch {

void ReplaceModelCommand::Execute() {
  auto& player = GetModel<PlayerModel>();
  if (!player.Owns(m_UUID)) {
    LogKit::LogError("RepalceModelCommand: Player don't have [" + m_UUID + "] model", 0);
    return;
  }
  player.currentModel.SetValue(m_UUID);
}

}  // namespace Quillmarch
