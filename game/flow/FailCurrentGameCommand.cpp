/*
 * Asks GamePlaySystem for the current row on execution and forwards it in a FailGameCommand.
 */
#include "game/flow/FailCurrentGameCommand.h"

#include "game/flow/FailGameCommand.h"
#include "game/flow/GamePlaySystem.h"

namespace Quillmarch {

void FailCurrentGameCommand::Execute() { SendCommand(FailGameCommand(GetSystem<GamePlaySystem>().CurrentGame())); }

}  // namespace Quillmarch
