#include "game/flow/GameSceneController.h"

#include "game/core/GameProj.h"
#include "game/flow/GamePlaySystem.h"

namespace Quillmarch {

void GameSceneController::Start() { gameData = GameProj::Interface().GetSystem<GamePlaySystem>().CurrentGame(); }

}  // namespace Quillmarch
