#pragma once
#include "game/flow/GameSceneController.h"

namespace Quillmarch::Environment::Hexo {

/// Level controller of the hexagon-floor scenes: gameplay music, the countdown, and
/// `Environment::Hexo_AddGameTriggerCountEvent` counted into the trigger count.
class HexoSceneController final : public GameSceneController {
 protected:
  void OnStart() override;
};

}  // namespace Quillmarch::Environment::Hexo
