#pragma once
// The ice goal: like the race goal, but the player's character also leaves the course.
#include "game/ai/IceAIController.h"
#include "game/core/Events.h"
#include "game/environment/CourseChecks.h"
#include "game/flow/IceSceneController.h"

namespace Quillmarch::Environment::Ice {

class IceGameEndingCheck final
    : public GoalCheck<AI::IceAIController, Ice_AddGameTriggerCountEvent, IceSceneController, true> {
 protected:
  const char* ControllerClassName() const override { return "IceSceneController"; }
};

}  // namespace Quillmarch::Environment::Ice
