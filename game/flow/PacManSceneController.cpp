/*
 * Starts a pea level by running the shared step, then music and countdown, and last the counting
 * that feeds the threshold.
 */
#include "game/flow/PacManSceneController.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/Events.h"

namespace Quillmarch::Environment::PacMan {

QM_REGISTER_COMPONENT(PacManSceneController);

void PacManSceneController::OnStart() {
  GameSceneController::OnStart();
  BeginPlay();
  CountOn<Quillmarch::Environment::PacMan_AddGameTriggerCountEvent>();
}

}  // namespace Quillmarch::Environment::PacMan
