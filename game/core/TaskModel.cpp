/*
 * Keeps the day's task list in m_Tasks and mirrors it to the settings store. Init compares the
 * stored date key with today's and either restores the list or draws a set. After that,
 * TriggerActionPoint and Collect change the list, save it and then send the event, so a listener
 * already finds the new state both in memory and in the store.
 */
#include "game/core/TaskModel.h"

#include <cstdint>
#include <ctime>

#include "engine/core/ResetHook.h"
#include "engine/io/Log.h"
#include "engine/io/Random.h"
#include "engine/io/SettingsStore.h"
#include "game/core/Events.h"
#include "nlohmann/json.hpp"

namespace Quillmarch {

namespace {

std::function<TaskModel::Date()>& DateSource() {
  static std::function<TaskModel::Date()> source;
  return source;
}

TaskModel::Date WallClockToday() {
  // tm_year counts from 1900 and tm_mon from 0, hence the corrections below.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

TaskItem Task(const char* name, const char* description, std::vector<std::string> keys, int count, int reward) {
  TaskItem t;
  t.Name = name;
  t.Description = description;
  t.Keys = std::move(keys);
  t.Count = count;
  t.Reward = reward;
  return t;
}

}  // namespace

void TaskModel::SetDateSource(std::function<Date()> source) {
  // The static makes the hook register once, on the first call, however often the source is
  // replaced.
  static const engine::ResetHook reset([] { DateSource() = nullptr; });
  DateSource() = std::move(source);
}

TaskModel::Date TaskModel::Today() { return DateSource() ? DateSource()() : WallClockToday(); }

std::string TaskModel::DateKey(const Date& d) { return std::to_string(d.year) + std::to_string(d.month) + std::to_string(d.day); }

std::vector<std::vector<TaskItem>> TaskModel::TaskSets() {
  return {
      {Task("最后的跳跃者", "在3场 最后的跳跃 比赛中获胜", {"LastJump_Win"}, 3, 50),
       Task("开始玩吧", "进行一场比赛", {"PlayGame"}, 1, 30),
       Task("挑战极限", "让自己复活三次", {"Resurrection"}, 3, 70)},
      {Task("优胜者", "赢得比赛一次", {"LastJump_Win", "Win"}, 3, 30),
       Task("最后一个人", "在5场 最后的跳跃 比赛中获胜", {"LastJump_Win"}, 5, 70),
       Task("一阵微风", "在五轮比赛中获得第一名", {"FirstPlace"}, 5, 70)},
      {Task("再试一次", "让自己复活一次", {"Resurrection"}, 1, 30),
       Task("广告时间", "观看一次广告", {"LookAds"}, 1, 30),
       Task("我又来了", "让自己复活两次", {"Resurrection"}, 2, 50)},
  };
}

void TaskModel::Init() {
  auto& store = engine::SettingsStore::Current();
  const std::string stored = store.GetString(kTaskKey, "");
  const std::string storedDate = store.GetString(kDateKey, "");
  const std::string today = DateKey(Today());
  if (storedDate == today && !stored.empty()) {
    try {
      auto j = nlohmann::ordered_json::parse(stored);
      // An object would also iterate, value by value, so the check rejects it first. Throwing a
      // JSON exception leads to the same catch as a parse error.
      if (!j.is_array()) throw nlohmann::json::type_error::create(302, "the stored tasks are not a list", nullptr);
      // Decoding fills a local list, so a failure halfway leaves m_Tasks untouched.
      std::vector<TaskItem> list;
      for (const auto& item : j) list.push_back(TaskItem::FromJson(item));
      m_Tasks = std::move(list);
      return;
    } catch (const nlohmann::json::exception& e) {
      engine::Log::Warning(std::string("TaskModel: the stored \"dailyTask\" does not decode (") + e.what() +
                           "); today's tasks are drawn anew");
    }
  }
  DrawNewDay(today);
}

void TaskModel::DrawNewDay(const std::string& dateKey) {
  auto sets = TaskSets();
  // The day's draw has a generator of its own, seeded from the day (FNV-1a of its key):
  // drawing from the run's shared source moved every later draw, so a seeded run
  // (--seed) played its level differently on the first start of a day.
  std::uint64_t seed = 14695981039346656037ull;
  // The unsigned product wraps modulo 2^64, which is well defined, so the same date key gives the
  // same seed and the same set.
  for (unsigned char c : dateKey) seed = (seed ^ c) * 1099511628211ull;
  engine::Random day(seed);
  // The pick indexes the sets directly, so these bounds must change along with the number of sets
  // in TaskSets.
  const int pick = day.Range(0, 3);
  m_Tasks = sets[static_cast<size_t>(pick)];
  engine::SettingsStore::Current().SetString(kDateKey, dateKey);
  Save();
}

void TaskModel::Save() const { engine::SettingsStore::Current().SetString(kTaskKey, Encode(m_Tasks)); }

// One action can advance several tasks: with the second set, "LastJump_Win" takes the first task
// to 1 of 3 and the second to 1 of 5, while "Win" moves only the first.
void TaskModel::TriggerActionPoint(const std::string& actionKey) {
  for (auto& task : m_Tasks)
    if (task.MatchKey(actionKey)) ++task.CurrentCount;
  Save();
  SendEvent(TaskModelChangeEvent{});
}

// Only marks the reward as taken and adds no stars; the true result tells the caller that this
// call did the marking. A second call for the same task returns false.
bool TaskModel::Collect(size_t index) {
  if (index >= m_Tasks.size()) return false;
  TaskItem& task = m_Tasks[index];
  if (!task.IsFinish() || task.IsCollected) return false;
  task.IsCollected = true;
  Save();
  SendEvent(TaskModelChangeEvent{});
  return true;
}

std::string TaskModel::Encode(const std::vector<TaskItem>& list) {
  nlohmann::ordered_json j = nlohmann::ordered_json::array();
  for (const auto& t : list) j.push_back(t.ToJson());
  // Indent -1 gives a single line, and the replace handler substitutes invalid UTF-8 where the
  // default would throw.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace Quillmarch
