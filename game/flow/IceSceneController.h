#pragma once
#include "game/flow/GameSceneController.h"

namespace Quillmarch::Environment::Ice {

/// Level controller of the ice scenes: gameplay music, the countdown, and
/// `Environment::Ice_AddGameTriggerCountEvent` counted into the trigger count.
class IceSceneController final : public GameSceneController {
 protected:
  void OnStart() override;
};

}  // namespace Quillmarch::Environment::Ice
