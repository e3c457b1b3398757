// The daily tasks: the day's draw and its date, progress from the action keys, what is
// stored, and taking a finished task's reward once.
#include <gtest/gtest.h>

#include <set>

#include "engine/arch/EventBus.h"
#include "engine/core/Application.h"
#include "engine/io/LogCapture.h"
#include "engine/io/Random.h"
#include "game/core/AddStarCommand.h"
#include "game/core/CollectTaskRewardCommand.h"
#include "game/core/Events.h"
#include "game/core/GameProj.h"
#include "game/core/PlayerModel.h"
#include "game/core/TaskModel.h"
#include "game/core/TaskProgressCommand.h"
#include "game/flow/FailGameCommand.h"
#include "game/flow/FinishGameCommand.h"
#include "game/flow/GamePlaySystem.h"
#include "game/services/Constant.h"
#include "game/services/DistributionSdk.h"
#include "support/FakeSdk.h"
#include "nlohmann/json.hpp"
#include "support/GameFixture.h"

using namespace Quillmarch;

namespace {

class TaskModelTest : public qmtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    SetDay(2026, 12, 23);
  }
  void SetDay(int y, int m, int d) {
    TaskModel::SetDateSource([y, m, d] { return TaskModel::Date{y, m, d}; });
  }
  TaskModel& Tasks() { return GameProj::Interface().GetModel<TaskModel>(); }
  /// Starts the container again on the same store, as a new run would.
  TaskModel& Restart() {
    GameProj::ResetInstance();
    return Tasks();
  }
  /// Stores set `set` of today with the given progress, so the next start restores it.
  void StoreSet(int set, std::vector<int> progress, std::vector<bool> collected = {}) {
    auto list = TaskModel::TaskSets()[static_cast<size_t>(set)];
    for (size_t i = 0; i < list.size(); ++i) {
      list[i].CurrentCount = progress[i];
      list[i].IsCollected = i < collected.size() && collected[i];
    }
    Store().SetString("dailyTaskDate", TaskModel::DateKey(TaskModel::Today()));
    Store().SetString("dailyTask", TaskModel::Encode(list));
  }
  std::vector<int> Progress() {
    std::vector<int> p;
    for (auto& t : Tasks().tasks()) p.push_back(t.CurrentCount);
    return p;
  }
  void Send(const std::string& key) { GameProj::Interface().SendCommand(TaskProgressCommand(key)); }
  int Stars() { return GameProj::Interface().GetModel<PlayerModel>().starCount.Value(); }
};

TEST_F(TaskModelTest, DateKeyHasNoLeadingZerosOrSeparators) {
  EXPECT_EQ(TaskModel::DateKey({2026, 12, 23}), "20261223");
  EXPECT_EQ(TaskModel::DateKey({2027, 1, 5}), "202715");
  // 11 January and 1 November share a key, so they count as one day.
  EXPECT_EQ(TaskModel::DateKey({2027, 1, 11}), TaskModel::DateKey({2027, 11, 1}));
}

TEST_F(TaskModelTest, FirstStartDrawsOneSetAndStoresItWithTheDate) {
  const auto& tasks = Tasks().tasks();
  ASSERT_EQ(tasks.size(), 3u);
  auto sets = TaskModel::TaskSets();
  EXPECT_TRUE(tasks == sets[0] || tasks == sets[1] || tasks == sets[2]);
  EXPECT_EQ(Store().GetString("dailyTaskDate"), "20261223");
  EXPECT_EQ(Store().GetString("dailyTask"), TaskModel::Encode(tasks));
  // The stored members come in declaration order, followed by the derived flag.
  auto first = nlohmann::ordered_json::parse(Store().GetString("dailyTask"))[0];
  std::vector<std::string> members;
  for (auto& [k, v] : first.items()) members.push_back(k);
  EXPECT_EQ(members, (std::vector<std::string>{"Name", "Description", "Keys", "Count", "CurrentCount", "Reward",
                                               "IsCollected", "IsFinish"}));
}

TEST_F(TaskModelTest, SameDayRestoresTheStoredListAndANewDayDrawsAgain) {
  StoreSet(2, {1, 0, 2}, {true});
  EXPECT_EQ(Progress(), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(Tasks().tasks()[0].Name, "再试一次");
  EXPECT_TRUE(Tasks().tasks()[0].IsCollected);

  // Every set drawn on a new day starts fresh, whichever is chosen.
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    engine::Random::SeedGlobal(seed);
    SetDay(2026, 12, 24);
    StoreSet(2, {1, 0, 2});
    SetDay(2026, 12, 25);
    Restart();
    EXPECT_EQ(Progress(), (std::vector<int>{0, 0, 0})) << seed;
    EXPECT_EQ(Store().GetString("dailyTaskDate"), "20261225");
  }
}

TEST_F(TaskModelTest, TheDaysDrawLeavesTheRunsRandomSequenceAlone) {
  // A seeded run plays the same whether today's tasks were stored or are drawn now, and
  // different days still draw all three sets.
  auto nextAfterStart = [&](bool drawn) {
    if (!drawn) StoreSet(1, {0, 0, 0});
    else Store().SetString("dailyTaskDate", "");
    engine::Random::SeedGlobal(99);
    Restart();
    return engine::Random::Global().NextUInt();
  };
  EXPECT_EQ(nextAfterStart(true), nextAfterStart(false));
  std::set<std::string> firstNames;
  for (int d = 1; d <= 28; ++d) {
    SetDay(2027, 2, d);
    Store().SetString("dailyTaskDate", "");
    const auto& tasks = Restart().tasks();
    firstNames.insert(tasks[0].Name + tasks[1].Name);
  }
  EXPECT_EQ(firstNames.size(), 3u);
}

TEST_F(TaskModelTest, UnusableStoredTextIsReplacedByAFreshDraw) {
  for (const char* text : {"", "not json", R"({"Name":"x"})", R"([{"Name":"x"}])", R"([{"Name":1,"Description":"","Keys":[],"Count":1,"CurrentCount":0,"Reward":1,"IsCollected":false}])"}) {
    Store().SetString("dailyTaskDate", "20261223");
    Store().SetString("dailyTask", text);
    engine::LogCapture cap;
    auto& tasks = Restart();
    EXPECT_EQ(tasks.tasks().size(), 3u) << text;
    EXPECT_EQ(Store().GetString("dailyTask"), TaskModel::Encode(tasks.tasks())) << text;
  }
}

TEST_F(TaskModelTest, ActionKeysAdvanceTheTasksThatHoldThem) {
  struct Case {
    int set;
    std::vector<std::string> keys;
    std::vector<int> progress;
  };
  const std::vector<Case> cases = {
      {1, {"LastJump_Win"}, {1, 1, 0}},
      {1, {"Win"}, {1, 0, 0}},
      {1, {"FirstPlace", "FirstPlace"}, {0, 0, 2}},
      {0, {"PlayGame", "PlayGame", "PlayGame", "PlayGame"}, {0, 4, 0}},  // not capped
      {2, {"Resurrection", "LookAds"}, {1, 1, 1}},
      {2, {"win", "Nothing"}, {0, 0, 0}},  // keys match exactly
  };
  for (const auto& c : cases) {
    StoreSet(c.set, {0, 0, 0});
    Restart();
    int events = 0;
    GameProj::Interface().RegisterEvent<TaskModelChangeEvent>([&](const TaskModelChangeEvent&) { ++events; });
    for (const auto& k : c.keys) Send(k);
    EXPECT_EQ(Progress(), c.progress) << c.set << " " << c.keys[0];
    EXPECT_EQ(events, static_cast<int>(c.keys.size())) << c.keys[0];
    // Progress is stored at once and comes back at the next start on the same day.
    EXPECT_EQ(Restart().tasks()[0].CurrentCount, c.progress[0]);
    EXPECT_EQ(Progress(), c.progress);
  }
  EXPECT_TRUE(Tasks().tasks()[0].MatchKey("Resurrection"));
}

// The match reports its moments: every game it loads ("PlayGame"), a qualified last-jumper
// game, a first place, and a whole match won.
TEST_F(TaskModelTest, AMatchReportsItsMomentsToTheTasks) {
  struct Case {
    const char* name;
    std::vector<std::string> games;
    std::vector<int> ends;  // a placing for a finish (-1: by the threshold), -2 for a failure
    int played;             // set 0's "PlayGame" task (its first one is "LastJump_Win" as in set 1)
    std::vector<int> set1;  // "LastJump_Win"+"Win", "LastJump_Win", "FirstPlace"
  };
  const std::vector<Case> cases = {
      {"won, first in the race", {"Race", "Ice", "Last"}, {0, 1, -1}, 3, {2, 1, 1}},
      {"won, first everywhere", {"Race", "Avoid", "Last"}, {0, 0, 0}, 3, {2, 1, 3}},
      {"out in the second game", {"Race", "Ice", "Last"}, {2, -2}, 2, {0, 0, 0}},
      {"out in the last-jumper game", {"Race", "Last"}, {0, -2}, 2, {0, 0, 1}},
      {"the last-jumper game alone, won", {"Last_WebGL"}, {3}, 1, {2, 1, 0}},
      {"a gold-rush game won by the threshold", {"Pac_GoldRush"}, {-1}, 1, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int set : {0, 1}) {
      StoreSet(set, {0, 0, 0});
      Restart();
      auto& play = GameProj::Interface().GetSystem<GamePlaySystem>();
      play.StartGame(c.games);
      for (int end : c.ends) {
        if (end == -2)
          GameProj::Interface().SendCommand(FailGameCommand(play.CurrentGame()));
        else
          GameProj::Interface().SendCommand(FinishGameCommand(play.CurrentGame(), end));
      }
      if (set == 0) EXPECT_EQ(Progress(), (std::vector<int>{c.set1[1], c.played, 0}));
      else EXPECT_EQ(Progress(), c.set1);
    }
  }
}

TEST_F(TaskModelTest, APaidVideoCountsAsLookAds) {
  StoreSet(2, {0, 0, 0});
  MakeBridge(true);
  GameProj::Interface().SendCommand(AddStarCommand(100));
  EXPECT_EQ(Progress(), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(Stars(), 100);
}

TEST_F(TaskModelTest, AFinishedRewardIsCollectedOnceThroughTheVideoPath) {
  StoreSet(0, {3, 0, 5});
  Constant& bridge = MakeBridge(true);
  auto proj = [] { return &GameProj::Interface(); };  // a restart makes a new container
  proj()->SendCommand(CollectTaskRewardCommand(1));  // unfinished: nothing, not even a video
  EXPECT_EQ(Stars(), 0);
  proj()->SendCommand(CollectTaskRewardCommand(0));
  EXPECT_EQ(Stars(), 50);
  EXPECT_TRUE(Tasks().tasks()[0].IsCollected);
  proj()->SendCommand(CollectTaskRewardCommand(0));  // already taken
  bridge.RaiseReward();                          // the same video reported again
  EXPECT_EQ(Stars(), 50);
  proj()->SendCommand(CollectTaskRewardCommand(7));  // no such task
  EXPECT_TRUE(Restart().tasks()[0].IsCollected);
  EXPECT_FALSE(Tasks().tasks()[2].IsCollected);
  proj()->SendCommand(CollectTaskRewardCommand(2));
  EXPECT_EQ(Stars(), 120);
}

TEST_F(TaskModelTest, AnUnpaidVideoLeavesTheRewardWaiting) {
  StoreSet(0, {3, 0, 0});
  auto sdk = qmtest::FakeSdk::Install();
  Constant& bridge = MakeBridge(false);
  GameProj::Interface().SendCommand(CollectTaskRewardCommand(0));
  EXPECT_EQ(sdk->Videos(), 1);
  EXPECT_FALSE(Tasks().tasks()[0].IsCollected);  // the video is still showing, or was left
  EXPECT_EQ(Stars(), 0);
  bridge.RaiseReward();
  EXPECT_TRUE(Tasks().tasks()[0].IsCollected);
  EXPECT_EQ(Stars(), 50);
}

}  // namespace
