#pragma once
// The level controller's state that the rest of a game scene reads: the current game's
// catalogue row and the game's trigger count. One per game scene; only the controller
// writes the count. (The HUD's side of it; the level's behaviour lives in its subclasses.)
#include "engine/arch/Bindable.h"
#include "engine/scene/Component.h"
#include "game/flow/GamePlayItem.h"

namespace Quillmarch {

class GameSceneController : public engine::Component {
 public:
  /// The current game's row, set from GamePlaySystem::CurrentGame when the controller starts.
  GamePlayItemPtr gameData;
  /// Set once the game has been finished or failed.
  bool triggered = false;
  /// Qualification triggers counted so far in this game.
  engine::Bindable<int> TriggerCount{0};

  void Start() override;
};

}  // namespace Quillmarch
