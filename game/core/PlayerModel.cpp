#include "game/core/PlayerModel.h"

#include <algorithm>

#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "nlohmann/json.hpp"

namespace Quillmarch {

void PlayerModel::Init() {
  auto& store = engine::SettingsStore::Current();
  currentModel.SetValue(store.GetString("currentModel", DefaultModel));
  currentModel.Register([](const std::string& v) { engine::SettingsStore::Current().SetString("currentModel", v); });
  starCount.SetValue(store.GetInt("starCount", 0));
  starCount.Register([](const int& v) { engine::SettingsStore::Current().SetInt("starCount", v); });
  models.Register([](const ModelList& list) {
    engine::SettingsStore::Current().SetString("playerModels", Encode(list ? *list : std::vector<std::string>{}));
  });

  // Every branch sets a new list object, so the list is written back at every start and
  // a broken stored text is gone after one start.
  const std::string stored = store.GetString("playerModels", "");
  if (stored.empty()) {
    models.SetValue(std::make_shared<std::vector<std::string>>(std::vector<std::string>{DefaultModel}));
    return;
  }
  try {
    models.SetValue(std::make_shared<std::vector<std::string>>(nlohmann::json::parse(stored).get<std::vector<std::string>>()));
  } catch (const nlohmann::json::exception& e) {
    engine::Log::Error(std::string("PlayerModel: Error deserializing player items --> ") + e.what());
    models.SetValue(std::make_shared<std::vector<std::string>>(std::vector<std::string>{DefaultModel}));
  }
}

void PlayerModel::AddModel(const std::string& uuid) {
  if (!models.Value()) models.SetValueWithoutEvent(std::make_shared<std::vector<std::string>>());
  models.Value()->push_back(uuid);
  models.Announce();
}

bool PlayerModel::Owns(const std::string& uuid) const {
  const auto& list = models.Value();
  return list && std::find(list->begin(), list->end(), uuid) != list->end();
}

std::string PlayerModel::Encode(const std::vector<std::string>& list) { return nlohmann::json(list).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

}  // namespace Quillmarch
