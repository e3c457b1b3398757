/*
 * Starts an ice level; the shared step comes first because BeginPlay may read the row it sets.
 */
#include "game/flow/IceSceneController.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/Events.h"

namespace Quillmarch::Environment::Ice {

QM_REGISTER_COMPONENT(IceSceneController);

void IceSceneController::OnStart() {
  GameSceneController::OnStart();
  BeginPlay();
  CountOn<Quillmarch::Environment::Ice_AddGameTriggerCountEvent>();
}

}  // namespace Quillmarch::Environment::Ice
