#include "game/core/PlayerModel.h"

#include <algorithm>
#include <cstdint>
#include <limits>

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

  // Every branch sets a new list object, so the list is written back at every start.
  const std::string stored = store.GetString("playerModels", "");
  std::vector<std::string> owned;
  if (!stored.empty()) {
    try {
      owned = nlohmann::json::parse(stored).get<std::vector<std::string>>();
    } catch (const nlohmann::json::exception& e) {
      // The text that did not decode is kept under a key of its own (never overwritten by
      // a later failure), and what can be read from it is rebuilt: every quoted id, and
      // the worn skin, which the player owned when it was put on.
      engine::Log::Error(std::string("PlayerModel: Error deserializing player items --> ") + e.what() +
                         "; the stored text is kept under \"" + kUndecodedKey + "\"");
      if (!store.HasKey(kUndecodedKey)) store.SetString(kUndecodedKey, stored);
      owned = SalvageIds(stored);
      if (!currentModel.Value().empty() && std::find(owned.begin(), owned.end(), currentModel.Value()) == owned.end())
        owned.push_back(currentModel.Value());
    }
  }
  // The default skin is always owned, whatever the store says.
  if (std::find(owned.begin(), owned.end(), DefaultModel) == owned.end()) owned.insert(owned.begin(), DefaultModel);
  models.SetValue(std::make_shared<std::vector<std::string>>(std::move(owned)));
}

std::vector<std::string> PlayerModel::SalvageIds(const std::string& text) {
  std::vector<std::string> ids;
  for (size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open + 1)) {
    const size_t close = text.find('"', open + 1);
    if (close == std::string::npos) break;
    std::string id = text.substr(open + 1, close - open - 1);
    const bool digits = !id.empty() && id.size() <= 16 && id.find_first_not_of("0123456789") == std::string::npos;
    if (digits && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(std::move(id));
    open = close;
  }
  return ids;
}

void PlayerModel::AddModel(const std::string& uuid) {
  if (!models.Value()) models.SetValueWithoutEvent(std::make_shared<std::vector<std::string>>());
  models.Value()->push_back(uuid);
  models.Announce();
}

void PlayerModel::AddStars(int delta) {
  const int64_t sum = static_cast<int64_t>(starCount.Value()) + delta;
  starCount.SetValue(static_cast<int>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int>::max())));
}

bool PlayerModel::Owns(const std::string& uuid) const {
  const auto& list = models.Value();
  return list && std::find(list->begin(), list->end(), uuid) != list->end();
}

std::string PlayerModel::Encode(const std::vector<std::string>& list) { return nlohmann::json(list).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

}  // namespace Quillmarch
