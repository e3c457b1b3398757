// The game catalogue, the match queue and its payout, and a whole match played on
// fixture level scenes.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/io/LogCapture.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/SceneManager.h"
#include "game/core/Events.h"
#include "game/core/GameProj.h"
#include "game/core/LogKit.h"
#include "game/core/RealAssets.h"
#include "game/flow/FailCurrentGameCommand.h"
#include "game/flow/FailGameCommand.h"
#include "game/flow/FinishGameCommand.h"
#include "game/flow/GamePlaySystem.h"
#include "game/flow/SceneController.h"
#include "game/ui/GameUI.h"
#include "game/ui/MatchPanel.h"
#include "support/GameFixture.h"

using namespace Quillmarch;

namespace {

class MatchSequenceTest : public qmtest::GameTest {
 protected:
  GamePlaySystem& Play() { return GameProj::Interface().GetSystem<GamePlaySystem>(); }
  GamePlayItemPtr Row(const std::string& name) { return Play().Find(name); }
};

TEST_F(MatchSequenceTest, CatalogueHoldsEveryGameTheMenusAskFor) {
  const auto& items = Play().GamePlayItems();
  ASSERT_EQ(items.size(), 11u);
  struct Expect {
    const char* game;
    const char* scene;
    GameTriggerType type;
    int count;
    const char* countTip;
  };
  // The four _WebGL rows reuse the scene of their plain namesake: "Race_WebGL" opens the scene
  // "Race". A game name therefore cannot be used as a scene name.
  const std::vector<Expect> rows = {
      {"Race", "Race", GameTriggerType::LessOrEqual, 10, "已到达终点"},
      {"Ice", "Ice", GameTriggerType::LessOrEqual, 8, "已到达终点"},
      {"Avoid", "Avoid", GameTriggerType::MoreOrEqual, 6, "已淘汰"},
      {"Last", "Last", GameTriggerType::MoreOrEqual, 5, "已淘汰"},
      {"Hexo", "Hexo", GameTriggerType::MoreOrEqual, 6, "已淘汰"},
      {"Pac_Sand", "Pac_Sand", GameTriggerType::MoreOrEqual, 30, "已收集"},
      {"Pac_GoldRush", "Pac_GoldRush", GameTriggerType::MoreOrEqual, 40, "已收集"},
      {"Race_WebGL", "Race", GameTriggerType::LessOrEqual, 10, "已到达终点"},
      {"Ice_WebGL", "Ice", GameTriggerType::LessOrEqual, 8, "已到达终点"},
      {"Avoid_WebGL", "Avoid", GameTriggerType::MoreOrEqual, 6, "已淘汰"},
      {"Last_WebGL", "Last", GameTriggerType::MoreOrEqual, 5, "已淘汰"},
  };
  // Rows are compared by position, so the catalogue's order is part of the check. The size
  // assertion above has to stop the test on a mismatch, or this loop could index past the end of a
  // shorter catalogue.
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].game);
    EXPECT_EQ(items[i]->gameName, rows[i].game);
    EXPECT_EQ(items[i]->sceneName, rows[i].scene);
    EXPECT_EQ(items[i]->triggerType, rows[i].type);
    EXPECT_EQ(items[i]->triggerCount, rows[i].count);
    EXPECT_EQ(items[i]->gameCountTip, rows[i].countTip);
    EXPECT_FALSE(items[i]->startTip.empty());
  }
  EXPECT_EQ(items[0]->startTip, "冲过终点！前9名晋级");
}

TEST_F(MatchSequenceTest, TriggerTypeNamesAreExact) {
  // Matching is case sensitive and does not trim. Text that matches no name, the empty string
  // included, gives Less and raises no error.
  const std::vector<std::pair<const char*, GameTriggerType>> cases = {
      {"Less", GameTriggerType::Less},         {"LessOrEqual", GameTriggerType::LessOrEqual},
      {"More", GameTriggerType::More},         {"MoreOrEqual", GameTriggerType::MoreOrEqual},
      {"Equal", GameTriggerType::Equal},       {"moreorequal", GameTriggerType::Less},
      {" MoreOrEqual", GameTriggerType::Less}, {"", GameTriggerType::Less},
  };
  for (auto& [text, type] : cases) EXPECT_EQ(GamePlayItem::ParseTriggerType(text), type) << text;
}

TEST_F(MatchSequenceTest, PayoutFollowsHowEachGameEnded) {
  struct Case {
    const char* name;
    std::vector<std::string> games;
    std::vector<int> ends;  // a placing for a finish (-1: by the threshold), -2 for a failure
    int stars;
    bool win;
  };
  // The sums fit 100 for a finished game, 50 for the failed one, nothing for games not reached and
  // 100 more for winning the match. Three finishes give 3 x 100 + 100 = 400, a finish and a
  // failure 100 + 50 = 150, and a single won game 100 + 100 = 200. Placings 0, 1 and 2 and a
  // threshold finish (-1) do not change the sum.
  const std::vector<Case> cases = {
      {"unplayed", {"Race", "Ice", "Last"}, {}, 0, false},
      {"all qualified", {"Race", "Ice", "Last"}, {0, 1, -1}, 400, true},
      {"failed in the second", {"Race", "Ice", "Last"}, {2, -2}, 150, false},
      {"failed at once", {"Hexo"}, {-2}, 50, false},
      {"threshold win", {"Pac_GoldRush"}, {-1}, 200, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one play system, so each start must also clear the reward left by the case
    // before: after a sum of 150, "failed at once" has to end at 50.
    Play().StartGame(c.games);
    // The current game is asked for anew before each command, because an ending moves the match on
    // to the next queue entry. No frames are stepped: the queue and the sum change within the
    // command.
    for (int end : c.ends) {
      if (end == -2)
        GameProj::Interface().SendCommand(FailGameCommand(Play().CurrentGame()));
      else
        GameProj::Interface().SendCommand(FinishGameCommand(Play().CurrentGame(), end));
    }
    EXPECT_EQ(Play().SumReward(), c.stars);
    EXPECT_EQ(Play().IsWin(), c.win);
  }
}

TEST_F(MatchSequenceTest, ReportsMatchQueueEntriesByRowIdentity) {
  Play().StartGame({"Race", "Race"});
  auto race = Row("Race");
  // 7 is a value no call here returns, so a 0 below proves that the index was written.
  int index = 7;
  EXPECT_TRUE(Play().TryTickFinishGame(race, index));
  EXPECT_EQ(index, 0);
  auto lookalike = std::make_shared<GamePlayItem>(*race);  // equal contents, another row
  EXPECT_FALSE(Play().TryTickFinishGame(lookalike, index));
  EXPECT_EQ(index, -1);
  // The lookalike used up no entry: the same row now ticks the second "Race" and gives 1. With
  // both entries finished, the next call finds none and writes -1.
  EXPECT_TRUE(Play().TryTickFinishGame(race, index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(Play().TryTickFinishGame(race, index));
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(Play().GameQueue()[1].isFinish);
}

TEST_F(MatchSequenceTest, UnknownNameRaisesAndKeepsTheEntriesBeforeIt) {
  engine::LogCapture cap;
  try {
    // Names are resolved in order: "Race" is queued, "Nope" throws, and "Ice" is not reached.
    Play().StartGame({"Race", "Nope", "Ice"});
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Not Exist [ Nope ] Game Play Item");
  }
  // Has to stop the test on an empty queue, since the next line reads the first entry.
  ASSERT_EQ(Play().GameQueue().size(), 1u);
  EXPECT_EQ(Play().GameQueue()[0].game, Row("Race"));
  // An index of -1 means that no game of the queue has begun.
  EXPECT_EQ(Play().GameIndex(), -1);
  EXPECT_EQ(engine::FindObjectOfType<UI::MatchPanel>(), nullptr);
  EXPECT_FALSE(cap.Contains("changeState"));
  // 300 frames are 5 s, longer than the wait of about 3 s that a started match has before its
  // level loads.
  Step(300, 1.0f / 60.0f);  // nothing was asked to load
  EXPECT_FALSE(Eng().Scenes().IsLoading());
}

TEST_F(MatchSequenceTest, WithoutAMatchTheCurrentGameIsAFreshTestRowThatMatchesNothing) {
  auto a = Play().CurrentGame();
  auto b = Play().CurrentGame();
  // Each call builds a new row, so the pointers differ while the contents are equal. Queue entries
  // are matched by pointer, which is why such a row can never tick one.
  EXPECT_NE(a, b);
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(a->gameName, "Test Game");
  EXPECT_EQ(a->sceneName, Eng().Scenes().ActiveSceneName());
  EXPECT_EQ(a->triggerType, GameTriggerType::Equal);
  EXPECT_EQ(a->triggerCount, 10);
  EXPECT_EQ(a->startTip, "This is a test sentence");
  EXPECT_EQ(a->gameCountTip, "Test Mode");
  EXPECT_EQ(a->otherData, "");

  LogKit::openLog = true;
  engine::LogCapture cap;
  int endings = 0;
  auto u = engine::EventBus::Global().Register<Quillmarch::Environment::GameEndingEvent>([&](const auto&) { ++endings; });
  // This command is given its row, while the next one is sent without any. Both announce an
  // ending.
  GameProj::Interface().SendCommand(FinishGameCommand(a, 3));
  GameProj::Interface().SendCommand(FailCurrentGameCommand{});
  EXPECT_TRUE(cap.Contains("Game Play System: Finish Test Game -- 3"));
  EXPECT_EQ(endings, 2);  // the ending is announced, the match sequence ignores the row
  EXPECT_TRUE(Play().GameQueue().empty());
  Step(5);
  EXPECT_FALSE(Eng().Scenes().IsLoading());
  // The handler holds a reference to the local counter, so it must leave the global bus before the
  // counter goes out of scope.
  u.UnRegister();
}

// A whole match on fixture levels: each level scene holds the SDK bridge and a marker.
class MatchFlowTest : public MatchSequenceTest {
 protected:
  void SetUp() override {
    MatchSequenceTest::SetUp();
    // "Scenes" is among the copied folders, so the small fixture levels are written afterwards; in
    // the other order a real level of the same name would replace its fixture.
    qmtest::CopyRealAssets({"GameConfig", "UI", "My", "Sprite", "Controller", "Scenes"},
                           [&](auto& p, auto& t) { WriteAsset(p, t); });
    for (const char* level : {"Race", "Ice", "Last"})
      WriteAsset(std::string("Scenes/") + level + ".json",
                 std::string(R"({"objects":[{"name":"Constant","components":[{"type":"Constant","isTest":false,"sChannel":"xiaomi"}]},)") +
                     R"({"name":"Level )" + level + R"("}]})");
    Eng().Scenes().LoadSceneAsync("MainMenu");
    Step(2);
  }
  std::string Active() { return Eng().Scenes().ActiveSceneName(); }
  // Counts 60 frames to a second. Adding 0.5 rounds to the nearest frame, as the cast alone would
  // drop one whenever the float product falls just short: 2.9 s gives 174 frames.
  void StepSeconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST_F(MatchFlowTest, AMatchRunsFromTheMenuToTheSummaryAndAgain) {
  ASSERT_EQ(Active(), "MainMenu");
  engine::LogCapture cap;
  Play().StartGame({"Race", "Ice", "Last"});
  EXPECT_TRUE(cap.Contains("changeState2"));
  ASSERT_NE(UI::GameUI::Instance(), nullptr);
  EXPECT_NE(UI::GameUI::Instance()->GetPanel<UI::MatchPanel>(), nullptr);

  // The level being left may have stopped the clock; the wait is real time.
  Eng().GetClock().SetTimeScale(0.0f);
  // The wait before a level is about 3 s: after 2.9 s the menu is still active, 0.2 s more passes
  // the limit, and two further frames let the load finish.
  StepSeconds(2.9f);
  EXPECT_EQ(Active(), "MainMenu");
  StepSeconds(0.2f);
  Step(2);
  EXPECT_EQ(Active(), "Race");
  EXPECT_NE(engine::GameObject::Find("Level Race"), nullptr);

  GameProj::Interface().SendCommand(FinishGameCommand(Play().CurrentGame(), 2));
  EXPECT_NE(UI::GameUI::Instance()->GetPanel<UI::MatchPanel>(), nullptr);
  StepSeconds(3.1f);
  Step(2);
  EXPECT_EQ(Active(), "Ice");

  // A failure ends the match at once: no panel and no 3 s wait, so three frames are enough to
  // reach the summary, and "Last" stays unloaded.
  GameProj::Interface().SendCommand(FailGameCommand(Play().CurrentGame()));
  EXPECT_EQ(engine::FindObjectOfType<UI::MatchPanel>(), nullptr);
  Step(3);
  EXPECT_EQ(Active(), "Summary");
  EXPECT_EQ(Play().SumReward(), 150);  // 100 + 50 + 0
  EXPECT_FALSE(Play().IsWin());
  EXPECT_EQ(cap.Count("Scene loaded: Last"), 0);

  // Restarting clears the reward and plays the same queue from its first entry, again after the
  // full wait.
  Play().ReStartGame();
  EXPECT_EQ(Play().SumReward(), 0);
  StepSeconds(3.1f);
  Step(2);
  EXPECT_EQ(Active(), "Race");
  EXPECT_EQ(Play().CurrentGame(), Row("Race"));
}

TEST_F(MatchFlowTest, LoadWithoutAWaitShowsNoPanelAndRunsItsCallbackOnceLoaded) {
  std::vector<std::string> seenIn;
  // With a wait of 0 the load takes two frames: the old scene is still active after the first and
  // the new one after the second. The callback runs in the third, so it can rely on the new scene
  // being active.
  SceneController::Instance().Load("Summary", 0.0f, [&] { seenIn.push_back(Active()); });
  EXPECT_EQ(engine::FindObjectOfType<UI::MatchPanel>(), nullptr);
  Step(1);
  EXPECT_EQ(Active(), "MainMenu");
  Step(1);
  EXPECT_EQ(Active(), "Summary");
  Step(1);  // the routine sees the finished load in the next frame
  EXPECT_EQ(seenIn, std::vector<std::string>{"Summary"});
  Step(5);
  EXPECT_EQ(seenIn.size(), 1u);
}

TEST_F(MatchFlowTest, QuitGoesHomeAndKeepsTheQueue) {
  Play().StartGame({"Race"});
  // 192 frames: the wait of about 3 s plus some frames for the load itself.
  StepSeconds(3.2f);
  ASSERT_EQ(Active(), "Race");
  Play().QuitGame();
  EXPECT_EQ(engine::FindObjectOfType<UI::MatchPanel>(), nullptr);
  Step(3);
  EXPECT_EQ(Active(), "MainMenu");
  // Quitting does not clear the queue, so code that reads it from the menu still finds the last
  // match there.
  EXPECT_EQ(Play().GameQueue().size(), 1u);
}

}  // namespace
