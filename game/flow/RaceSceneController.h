#pragma once
#include "game/flow/GameSceneController.h"

namespace Quillmarch::Environment::Race {

/// Level controller of the race scenes: gameplay music, the countdown, and
/// `Environment::Race_AddGameTriggerCountEvent` counted into the trigger count.
class RaceSceneController final : public GameSceneController {
 protected:
  void OnStart() override;
};

}  // namespace Quillmarch::Environment::Race
