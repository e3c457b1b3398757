#pragma once
// Dresses a bot in a random skin from the catalogue when it starts. Every skin can be
// drawn, owned by the player or not, and several bots may wear the same one.
#include <string>

#include "engine/io/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/character/CharacterModelController.h"


namespace Quillmarch::Character {

class RandomCharacterModel final : public engine::Component {
 public:
  engine::Ref<Old_CharacterModelController> m_ModelCtrl;
  /// Own generator, seeded afresh per bot so bots made in the same instant differ.
  engine::Random randomSeed{0};

  /// The id of a uniformly drawn catalogue skin; empty with an empty catalogue.
  std::string GetRandomModel();

  void Awake() override;
  void Start() override;
};

}  // namespace Quillmarch::Character
