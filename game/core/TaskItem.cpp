/*
 * Matches action keys against a task and converts tasks to and from the JSON that TaskModel
 * stores.
 */
#include "game/core/TaskItem.h"

#include <algorithm>

#include "nlohmann/json.hpp"

namespace Quillmarch {

bool TaskItem::MatchKey(const std::string& key) const { return std::find(Keys.begin(), Keys.end(), key) != Keys.end(); }

// ordered_json keeps insertion order, so the order of these lines is the order of the stored
// members.
nlohmann::ordered_json TaskItem::ToJson() const {
  nlohmann::ordered_json j;
  j["Name"] = Name;
  j["Description"] = Description;
  j["Keys"] = Keys;
  j["Count"] = Count;
  j["CurrentCount"] = CurrentCount;
  j["Reward"] = Reward;
  j["IsCollected"] = IsCollected;
  j["IsFinish"] = IsFinish();
  return j;
}

TaskItem TaskItem::FromJson(const nlohmann::ordered_json& j) {
  TaskItem t;
  // at() throws on a missing member instead of adding a default; TaskModel's Init catches that and
  // draws new tasks.
  t.Name = j.at("Name").get<std::string>();
  t.Description = j.at("Description").get<std::string>();
  t.Keys = j.at("Keys").get<std::vector<std::string>>();
  t.Count = j.at("Count").get<int>();
  t.CurrentCount = j.at("CurrentCount").get<int>();
  t.Reward = j.at("Reward").get<int>();
  t.IsCollected = j.at("IsCollected").get<bool>();
  return t;
}

}  // namespace Quillmarch
