/*
 * Fills the game's container with the parser, the models and the systems, handing over ownership
 * of each one.
 */
#include "game/core/GameProj.h"

#include "game/core/ConfigModel.h"
#include "game/core/CsvParser.h"
#include "game/core/PlayerModel.h"
#include "game/core/StoreSystem.h"
#include "game/core/TaskModel.h"
#include "game/character/InputSystem.h"
#include "game/flow/FocusPauseSystem.h"
#include "game/flow/GamePlaySystem.h"

namespace Quillmarch {

// The order matters: ConfigModel is initialised before the other models, and GamePlaySystem before
// the other systems, so choose the place of a new entry by what its Init uses.
void GameProj::Init() {
  RegisterUtility(std::make_unique<CsvParser>());
  RegisterModel(std::make_unique<ConfigModel>());
  RegisterModel(std::make_unique<PlayerModel>());
  RegisterModel(std::make_unique<TaskModel>());
  RegisterSystem(std::make_unique<GamePlaySystem>());
  RegisterSystem(std::make_unique<InputSystem>());
  RegisterSystem(std::make_unique<StoreSystem>());
  RegisterSystem(std::make_unique<FocusPauseSystem>());
}

}  // namespace Quillmarch
