/*
 * Starts a race level: the shared step sets the row and threshold rule, and then race events may
 * raise the count.
 */
#include "game/flow/RaceSceneController.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/Events.h"

namespace Quillmarch::Environment::Race {

QM_REGISTER_COMPONENT(RaceSceneController);

void RaceSceneController::OnStart() {
  GameSceneController::OnStart();
  BeginPlay();
  CountOn<Quillmarch::Environment::Race_AddGameTriggerCountEvent>();
}

}  // namespace Quillmarch::Environment::Race
