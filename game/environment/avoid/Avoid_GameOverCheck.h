#pragma once
// The avoid course's pit: bots that fall in leave play and are counted; the player
// falling in is counted and eliminated.
#include "game/ai/AvoidAIController.h"
#include "game/core/Events.h"
#include "game/environment/CourseChecks.h"
#include "game/flow/AvoidSceneController.h"

namespace Quillmarch::Environment::Avoid {

class Avoid_GameOverCheck final
    : public PitCheck<AI::AvoidAIController, Avoid_AddGameTriggerCountEvent, AvoidSceneController> {
 protected:
  const char* ControllerClassName() const override { return "AvoidSceneController"; }
};

}  // namespace Quillmarch::Environment::Avoid
