/*
 * Starts the level in order: the base class's own start, then play, then counting of the avoid
 * events.
 */
#include "game/flow/AvoidSceneController.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/Events.h"

namespace Quillmarch {

QM_REGISTER_COMPONENT(AvoidSceneController);

void AvoidSceneController::OnStart() {
  GameSceneController::OnStart();
  BeginPlay();
  CountOn<Quillmarch::Environment::Avoid_AddGameTriggerCountEvent>();
}

}  // namespace Quillmarch
