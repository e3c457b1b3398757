#pragma once
#include "game/flow/GameSceneController.h"

namespace Quillmarch::Environment::PacMan {

/// Level controller of the pea-collecting scenes: gameplay music, the countdown, and
/// `Environment::PacMan_AddGameTriggerCountEvent` counted into the trigger count.
class PacManSceneController final : public GameSceneController {
 protected:
  void OnStart() override;
};

}  // namespace Quillmarch::Environment::PacMan
