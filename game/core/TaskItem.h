#pragma once
// One daily task: a title, a line under it, the action keys that advance it, a target,
// the progress so far, the stars it is worth and whether they were taken.
#include <string>
#include <vector>

#include "nlohmann/json_fwd.hpp"

namespace Quillmarch {

class TaskItem {
 public:
  std::string Name;
  std::string Description;
  /// Action keys that advance the task ("PlayGame", "Win", ...).
  std::vector<std::string> Keys;
  /// Target count.
  int Count = 0;
  /// Progress; not capped at Count.
  int CurrentCount = 0;
  /// Stars the task is worth.
  int Reward = 0;
  /// The reward was taken.
  bool IsCollected = false;

  bool IsFinish() const { return CurrentCount >= Count; }
  /// True when one of Keys equals `key` exactly.
  bool MatchKey(const std::string& key) const;

  bool operator==(const TaskItem&) const = default;

  /// The stored form: members in declaration order, then the derived IsFinish.
  nlohmann::ordered_json ToJson() const;
  /// Reads the stored form (IsFinish is ignored); throws nlohmann::json::exception when a
  /// member is missing or of the wrong type.
  static TaskItem FromJson(const nlohmann::ordered_json& j);
};

}  // namespace Quillmarch
