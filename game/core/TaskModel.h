#pragma once
// The day's three tasks. At container start-up the tasks stored for today are restored;
// on another day (or with nothing usable stored) one of three fixed sets is drawn and
// stored with today's date key. Progress and collected rewards are written back at once,
// so they survive a restart on the same day. A run that stays open past midnight keeps
// its day until the next start-up.
#include <functional>
#include <string>
#include <vector>

#include "engine/arch/Architecture.h"
#include "game/core/TaskItem.h"

namespace Quillmarch {

class TaskModel final : public engine::IModel {
 public:
  static constexpr const char* kTaskKey = "dailyTask";
  static constexpr const char* kDateKey = "dailyTaskDate";

  struct Date {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
  };
  /// Where today comes from: the local wall clock unless a test sets another source
  /// (reset with the engine's process state).
  static void SetDateSource(std::function<Date()> source);
  static Date Today();
  /// Year, month and day as decimals without leading zeros or separators ("2026111").
  static std::string DateKey(const Date& d);

  /// The three fixed sets, three tasks each, with no progress.
  static std::vector<std::vector<TaskItem>> TaskSets();

  void Init() override;

  /// The day's tasks in list order.
  const std::vector<TaskItem>& tasks() const { return m_Tasks; }
  /// One occurrence of an action: every task whose keys hold it advances by one (finished
  /// and collected ones too). Stores the list and sends TaskModelChangeEvent on the
  /// container's bus, also when no task has the key.
  void TriggerActionPoint(const std::string& actionKey);
  /// Marks task `index` collected when it is finished and not yet collected; stores the
  /// list, sends TaskModelChangeEvent and returns true. False (nothing changes) otherwise.
  bool Collect(size_t index);

  /// The stored text of a list: a compact JSON array.
  static std::string Encode(const std::vector<TaskItem>& list);

 private:
  void DrawNewDay(const std::string& dateKey);
  void Save() const;

  std::vector<TaskItem> m_Tasks;
};

}  // namespace Quillmarch
