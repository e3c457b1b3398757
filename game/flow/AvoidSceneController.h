#pragma once
#include "game/flow/GameSceneController.h"

namespace Quillmarch {

/// Level controller of the avoid and last-jumper scenes: gameplay music, the countdown, and
/// `Environment::Avoid_AddGameTriggerCountEvent` counted into the trigger count.
class AvoidSceneController final : public GameSceneController {
 protected:
  void OnStart() override;
};

}  // namespace Quillmarch
