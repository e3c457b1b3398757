/*
 * Starts a hexagon-floor level: the shared step first, so that the threshold rule is listening
 * before the first event is counted.
 */
#include "game/flow/HexoSceneController.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/Events.h"

namespace Quillmarch::Environment::Hexo {

QM_REGISTER_COMPONENT(HexoSceneController);

void HexoSceneController::OnStart() {
  GameSceneController::OnStart();
  BeginPlay();
  CountOn<Quillmarch::Environment::Hexo_AddGameTriggerCountEvent>();
}

}  // namespace Quillmarch::Environment::Hexo
