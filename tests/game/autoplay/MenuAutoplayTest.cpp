// The menus' computer player runs the loop by pressing the menus' own buttons: it takes
// the three ways to start a match in turn, buys a skin it can pay for, collects a finished
// task and goes home from the results. The levels here are stand-ins that the test ends.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/io/LogCapture.h"
#include "engine/scene/SceneManager.h"
#include "game/autoplay/Autoplay.h"
#include "game/autoplay/MenuAutoplay.h"
#include "game/core/GameProj.h"
#include "game/core/PlayerModel.h"
#include "game/core/RealAssets.h"
#include "game/core/TaskModel.h"
#include "game/flow/FinishGameCommand.h"
#include "game/flow/GamePlaySystem.h"
#include "support/GameFixture.h"

using namespace Quillmarch;

namespace {

using Names = std::vector<std::string>;

class MenuAutoplayTest : public qmtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    qmtest::CopyRealAssets({"GameConfig", "UI", "My", "Sprite", "Controller", "Scenes", "ModelPreview", "ModelSkinMat"},
                           [&](auto& p, auto& t) { WriteAsset(p, t); });
    for (const char* level : {"Race", "Ice", "Avoid", "Last", "Pac_Sand", "Pac_GoldRush"})
      WriteAsset(std::string("Scenes/") + level + ".json",
                 R"({"objects":[{"name":"Constant","components":[{"type":"Constant","isTest":true}]}]})");
    // Today's tasks: "play a match" finishes with the first game.
    Store().SetString("dailyTaskDate", TaskModel::DateKey(TaskModel::Today()));
    Store().SetString("dailyTask", TaskModel::Encode(TaskModel::TaskSets()[0]));
    Autoplay::MenuAutoplay::enabled = true;
    Eng().Scenes().LoadSceneAsync("MainMenu");
    Step(2);
    Autoplay::MenuAutoplay::Install();
  }
  void TearDown() override {
    Autoplay::MenuAutoplay::enabled = false;
    GameTest::TearDown();
  }
  std::string Active() { return Eng().Scenes().ActiveSceneName(); }
  GamePlaySystem& Play() { return GameProj::Interface().GetSystem<GamePlaySystem>(); }
  PlayerModel& Player() { return GameProj::Interface().GetModel<PlayerModel>(); }
  bool StepUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
      if (done()) return true;
      Step(1);
    }
    return done();
  }
  Names Queue() {
    Names names;
    for (auto& e : Play().GameQueue()) names.push_back(e.game->gameName);
    return names;
  }
};

// With the levels' computer player in the run (as --autoplay has it) that one answers the
// results, going home; without it the menus' one presses home itself.
class MenuAutoplayLoopTest : public MenuAutoplayTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MenuAutoplayLoopTest, TakesTheThreeWaysInTurnAndComesBackFromTheResults) {
  const bool levelAutoplay = GetParam();
  if (levelAutoplay) Autoplay::Autoplay::Install(0).output = [](const std::string&) {};
  const bool menuAnswersResults = !levelAutoplay;
  engine::LogCapture cap;
  const std::vector<std::vector<Names>> allowed = {
      {{"Race", "Ice", "Last"}, {"Race", "Avoid", "Last"}},  // the match-mode button
      {{"Pac_Sand"}, {"Pac_GoldRush"}},                    // the gold-rush button
      {{"Race", "Ice", "Last"}},                           // the first map-mode card
  };
  for (size_t round = 0; round < allowed.size(); ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(StepUntil([&] { return Active() != "MainMenu"; }, 40.0f)) << "no match started";
    const Names queue = Queue();
    EXPECT_TRUE(std::find(allowed[round].begin(), allowed[round].end(), queue) != allowed[round].end()) << queue.front();
    if (round == 0) {
      // The first visit saved up with the star button and bought the cheapest skin.
      EXPECT_TRUE(cap.Contains("Menu autoplay: press the add-star button"));
      EXPECT_NE(Player().currentModel.Value(), PlayerModel::kDefaultModel);
      EXPECT_TRUE(Player().Owns(Player().currentModel.Value()));
    }
    // Stand in for the level's own autoplay: win each game as it comes.
    for (size_t game = 0; game < queue.size(); ++game) {
      ASSERT_TRUE(StepUntil([&] { return Active() == Play().CurrentGame()->sceneName; }, 10.0f));
      Step(2);
      GameProj::Interface().SendCommand(FinishGameCommand(Play().CurrentGame(), 1));
    }
    ASSERT_TRUE(StepUntil([&] { return Active() == "Summary"; }, 10.0f));
    const int stars = Player().starCount.Value();
    ASSERT_TRUE(StepUntil([&] { return Active() == "MainMenu"; }, 20.0f)) << "the results were not left";
    EXPECT_EQ(Player().starCount.Value(), stars + Play().SumReward()) << "the home button is pressed once";
  }
  // "Play a match" was finished by the first match and collected on the next visit.
  EXPECT_TRUE(GameProj::Interface().GetModel<TaskModel>().tasks()[1].IsCollected);
  EXPECT_EQ(cap.Contains("Menu autoplay: press the results' home button"), menuAnswersResults);
  EXPECT_FALSE(cap.Contains("is not there to press"));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTheLevelsAutoplay, MenuAutoplayLoopTest, ::testing::Bool());

}  // namespace
