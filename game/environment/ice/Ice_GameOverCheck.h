#pragma once
// A water block on the ice course: its sensor reports what touches it; the player
// touching it is eliminated. It removes itself when the game ends.
#include "engine/scene/Ref.h"
#include "game/environment/LevelCheck.h"

class NeoColliderCheck;

namespace Quillmarch::Environment::Ice {

class Ice_GameOverCheck final : public LevelCheck {
 public:
  engine::Ref<NeoColliderCheck> m_ColliderCheck;
  engine::Ref<GameSceneController> gamePlayController;

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnSensed(engine::Collider& other);
};

}  // namespace Quillmarch::Environment::Ice
