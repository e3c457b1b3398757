#pragma once
// The race goal: every character that crosses is recorded once; bots leave play; the
// player qualifies at its place (0 for the first across) and stays on the course.
#include "game/ai/RaceAIController.h"
#include "game/core/Events.h"
#include "game/environment/CourseChecks.h"
#include "game/flow/RaceSceneController.h"

namespace Quillmarch::Environment::Race {

class RaceGameEndingCheck final
    : public GoalCheck<AI::RaceAIController, Race_AddGameTriggerCountEvent, RaceSceneController, false> {
 protected:
  const char* ControllerClassName() const override { return "RaceSceneController"; }
};

}  // namespace Quillmarch::Environment::Race
