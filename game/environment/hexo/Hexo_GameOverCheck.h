#pragma once
// The hexagon arena's pit: like the avoid pit (any hexagon-arena bot counts), and it
// removes itself when the game ends.
#include "game/ai/AICharacter.h"
#include "game/core/Events.h"
#include "game/environment/CourseChecks.h"
#include "game/flow/HexoSceneController.h"

namespace Quillmarch::Environment::Hexo {

class Hexo_GameOverCheck final : public PitCheck<AI::AICharacter, Hexo_AddGameTriggerCountEvent, HexoSceneController> {
 public:
  void Awake() override { RemoveAtGameEnd(); }

 protected:
  const char* ControllerClassName() const override { return "HexoSceneController"; }
};

}  // namespace Quillmarch::Environment::Hexo
