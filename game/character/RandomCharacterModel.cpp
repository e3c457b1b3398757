#include "game/character/RandomCharacterModel.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/character/CharacterModelController.h"
#include "game/core/GameProj.h"
#include "game/core/StoreSystem.h"

namespace Quillmarch::Character {

QM_REGISTER_COMPONENT(RandomCharacterModel);

void RandomCharacterModel::Awake() {
  m_ModelCtrl = GetComponent<Old_CharacterModelController>();
  // Drawn from the run's source, so a fixed --seed dresses the bots the same way every run.
  randomSeed.Seed(engine::Random::Global().NextUInt());
}

void RandomCharacterModel::Start() {
  std::string uuid = GetRandomModel();
  if (m_ModelCtrl && !uuid.empty()) m_ModelCtrl->UpdateModel(uuid);
}

std::string RandomCharacterModel::GetRandomModel() {
  const auto& models = GameProj::Interface().GetSystem<StoreSystem>().models;
  if (models.empty()) return {};
  return models[static_cast<size_t>(randomSeed.Range(0, static_cast<int>(models.size())))].uuid;
}

}  // namespace Quillmarch::Character
