#pragma once
// The race pit: the player falling in fails the current game at once, without the level
// controller's banner or wait. It removes itself when the game ends.
#include "engine/scene/Component.h"
#include "game/environment/LevelCheck.h"

namespace Quillmarch::Environment {

class Race_GameOverCheck final : public LevelCheck {
 public:
  void Awake() override { RemoveAtGameEnd(); }
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Quillmarch::Environment
