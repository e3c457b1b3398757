// The level controller: its catalogue row, the threshold rule of both acting trigger
// types, the guard against a second ending, and the closing sequences, which run on
// real time while the game clock stands still.
#include <gtest/gtest.h>

#include "engine/arch/EventBus.h"
#include "engine/core/Engine.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/GameObject.h"
#include "game/character/InputSystem.h"
#include "game/core/Events.h"
#include "game/core/GameProj.h"
#include "game/core/RealAssets.h"
#include "game/flow/GamePlaySystem.h"
#include "game/flow/GameSceneController.h"
#include "game/flow/GoldRushSceneController.h"
#include "game/flow/PacManSceneController.h"
#include "game/ui/CueLine.h"
#include "game/ui/GamePassPanel.h"
#include "game/ui/GameUI.h"
#include "game/ui/NormalGamePanel.h"
#include "game/ui/PanelText.h"
#include "game/ui/PreparationPanel.h"
#include "support/GameFixture.h"

using namespace Quillmarch;
using Environment::PacMan_AddGameTriggerCountEvent;

namespace {

// Plays one-game matches from a three-row catalogue and checks how a level counts, ends and
// reports its result. Enter starts the match and steps until the level's controller exists, and
// Count sends the event that pea levels add up. An ending sets triggered at once, but the match
// entry is filled in only when the closing sequence is over. Tests therefore step frames between
// causing an ending and reading isFinish, isWin and order.
class LevelControllerTest : public qmtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    qmtest::CopyRealAssets({"UI", "My", "Sprite", "Controller", "Scenes", "Audio", "Characters", "Animation", "Effects",
                            "Materials", "ModelSkinMat"}, [&](auto& p, auto& t) { WriteAsset(p, t); });
    WriteAsset("GameConfig/Skins.csv", qmtest::ReadRealAsset("GameConfig/Skins.csv"));
    // Up is won when the count reaches 3 and Down is lost at the first count. Bare has the same
    // threshold as Up, but its scene uses the other controller, which does not count.
    WriteAsset("GameConfig/SceneConfig.csv",
               "GameName,SceneName,TriggerType,TriggerCount,StartTip,GameCountTip,OtherData\n"
               "Up,PeaLevel,MoreOrEqual,3,collect,got,\n"
               "Down,PeaLevel,LessOrEqual,1,survive,out,\n"
               "Bare,GoldLevel,MoreOrEqual,3,none,none,\n");
    // A pea level with its controller and a player; the countdown is the real template's.
    const std::string player =
        R"({"name":"Floor","tag":"Ground","layer":"Ground","transform":{"position":[0,-0.5,0]},"components":[{"type":"BoxCollider","size":[20,1,20]}]},)"
        R"({"template":"Characters/Player","name":"Player"})";
    // Written after the copied Scenes folder so that these versions stay. The two levels share
    // floor and player and differ only in the controller.
    WriteAsset("Scenes/PeaLevel.json", R"({"objects":[{"name":"Level","components":[{"type":"PacManSceneController"}]},)" + player + "]}");
    WriteAsset("Scenes/GoldLevel.json", R"({"objects":[{"name":"Level","components":[{"type":"GoldRushSceneController"}]},)" + player + "]}");
  }

  GamePlaySystem& Play() { return GameProj::Interface().GetSystem<GamePlaySystem>(); }
  GameSceneController* Level() { return GameSceneController::Find(); }
  // Rounds to the nearest frame. A product such as 0.45 * 60 may fall just below 27, and cutting
  // it off would lose a frame in checks that sit only three frames from a deadline.
  void StepSeconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
  /// Starts a one-game match of `game` and steps until its level has started.
  void Enter(const std::string& game) {
    Play().StartGame({game});
    StepSeconds(3.1f);
    Step(2);
    ASSERT_NE(Level(), nullptr) << "the level scene did not load";
    ASSERT_NE(Level()->gameData, nullptr);
  }
  void Count(int n) { engine::EventBus::Global().Send(PacMan_AddGameTriggerCountEvent(n)); }
  const GamePlaySystem::GameItem& Entry() { return Play().GameQueue().at(0); }
  UI::GameUI& Ui() { return *UI::GameUI::Instance(); }
  float TimeScale() { return Eng().GetClock().TimeScale(); }
};

}  // namespace

TEST_F(LevelControllerTest, TakesTheCurrentRowAndStartsTheCountdown) {
  Enter("Up");
  // Compares pointers: the level must hold the catalogue's own row, not another with the same
  // content.
  EXPECT_EQ(Level()->gameData, Play().Find("Up"));
  EXPECT_EQ(Level()->TriggerCount.Value(), 0);
  EXPECT_FALSE(Level()->triggered);
  EXPECT_NE(Ui().GetPanel<UI::PreparationPanel>(), nullptr);
}

TEST_F(LevelControllerTest, ThresholdRuleEndsTheGameForBothActingTypes) {
  struct Case {
    const char* game;
    std::vector<int> counts;
    bool ends;
    bool won;  // when it ends
  };
  const std::vector<Case> cases = {
      {"Up", {1, 1}, false, false},     // 2 of 3
      {"Up", {1, 1, 1}, true, true},    // reaches 3
      {"Up", {5}, true, true},          // jumps past 3 at once
      {"Down", {1}, true, false},       // the first count eliminates
      {"Down", {0}, false, false},      // no change, no rule
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.game) + " with " + std::to_string(c.counts.size()) + " counts");
    // Every case starts a new match, so Entry() refers to this case's game and the count begins at
    // 0 again.
    Enter(c.game);
    for (int n : c.counts) Count(n);
    // No frame has been stepped since the last Count, so the rule has to run inside Send.
    EXPECT_EQ(Level()->triggered, c.ends) << "the ending begins inside the count event";
    // Long enough for either sequence: a win reports after about 2.5 s, a loss after about 1 s.
    StepSeconds(3.0f);
    Step(3);
    if (c.ends) {
      EXPECT_TRUE(Entry().isFinish);
      EXPECT_EQ(Entry().isWin, c.won);
      if (c.won) {
        EXPECT_EQ(Entry().order, -1) << "a threshold win has no placing";
      }
    } else {
      EXPECT_FALSE(Entry().isFinish);
    }
  }
}

TEST_F(LevelControllerTest, OnlyTheFirstEndingCounts) {
  Enter("Up");
  // Placing 2 differs from the later 0, so the order checked below shows which call was kept.
  Level()->FinishGame(2);
  Level()->FailGame();
  Level()->FinishGame(0);
  StepSeconds(3.0f);
  Step(3);
  EXPECT_TRUE(Entry().isWin);
  EXPECT_EQ(Entry().order, 2);
  EXPECT_EQ(Eng().Scenes().ActiveSceneName(), "Summary");

  // Eliminated at the threshold, the goal's finish that follows in the same callback is ignored.
  Enter("Down");
  Count(1);
  Level()->FinishGame(0);
  Count(4);
  EXPECT_EQ(Level()->TriggerCount.Value(), 5) << "later counts still raise the count";
  // Two seconds cover the one-second fail sequence but not the 2.5 s finish sequence, so a
  // finished entry here also means the losing path ran.
  StepSeconds(2.0f);
  Step(3);
  EXPECT_TRUE(Entry().isFinish);
  EXPECT_FALSE(Entry().isWin);
}

TEST_F(LevelControllerTest, FinishSequenceRunsOnRealTimeUnderAStoppedClock) {
  Enter("Up");
  StepSeconds(3.2f);  // the countdown has shown the HUD
  ASSERT_NE(Ui().GetPanel<Quillmarch::NormalGamePanel>(), nullptr);
  auto& input = GameProj::Interface().GetSystem<InputSystem>();
  // Both axes are set away from zero, so the zeros read after FinishGame can only come from the
  // reset.
  input.SetHorizontal(0.7f);
  input.SetVertical(-1.0f);
  int endings = 0;
  bool renamed = false;
  auto u = engine::EventBus::Global().Register<Environment::GameEndingEvent>([&](auto&) {
    ++endings;
    // Looked up inside the handler, because the question is what the player is called at the
    // moment of the report.
    renamed = engine::GameObject::Find("Player") == nullptr && engine::GameObject::Find(GameSceneController::kOldPlayerName);
  });

  Level()->FinishGame(1);
  EXPECT_EQ(input.Horizontal(), 0.0f);
  EXPECT_EQ(input.Vertical(), 0.0f);
  // The clock stays at 0 until the report, so a timer on game time would never reach the steps
  // checked below.
  EXPECT_EQ(TimeScale(), 0.0f);
  // The checks fall 0.05 s either side of each change: 0.45 and 0.55 s around the HUD giving way
  // to the banner, then 2.45 and 2.55 s around the report.
  StepSeconds(0.45f);
  EXPECT_NE(Ui().GetPanel<Quillmarch::NormalGamePanel>(), nullptr) << "the HUD stays for the first half second";
  EXPECT_EQ(Ui().GetPanel<UI::GamePassPanel>(), nullptr);
  StepSeconds(0.1f);
  EXPECT_EQ(Ui().GetPanel<Quillmarch::NormalGamePanel>(), nullptr);
  EXPECT_NE(Ui().GetPanel<UI::GamePassPanel>(), nullptr);
  EXPECT_EQ(UI::CueLine::Showing(), UI::PanelText::Get("cue_qualified", "Qualified!"));
  StepSeconds(1.9f);
  EXPECT_EQ(endings, 0) << "the banner shows for two seconds";
  EXPECT_FALSE(Entry().isFinish);
  EXPECT_EQ(TimeScale(), 0.0f);
  StepSeconds(0.1f);
  EXPECT_EQ(endings, 1);
  EXPECT_TRUE(Entry().isWin);
  EXPECT_EQ(Entry().order, 1);
  EXPECT_EQ(Ui().GetPanel<UI::GamePassPanel>(), nullptr);
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_TRUE(renamed) << "the player is renamed before the report";
  // The handler refers to locals of this test, so it is removed before they go out of scope.
  u.UnRegister();
}

TEST_F(LevelControllerTest, FailSequenceReportsAfterOneSecondOfRealTime) {
  Enter("Up");
  // Lets the countdown bring up the HUD, otherwise its absence after FailGame would prove nothing.
  StepSeconds(3.2f);
  // Starts as false, so the check at the end also fails if the event never arrives.
  bool playerKept = false;
  auto u = engine::EventBus::Global().Register<Environment::GameEndingEvent>(
      [&](auto&) { playerKept = engine::GameObject::Find("Player") != nullptr; });
  Level()->FailGame();
  EXPECT_EQ(TimeScale(), 0.0f);
  EXPECT_EQ(Ui().GetPanel<Quillmarch::NormalGamePanel>(), nullptr) << "the HUD goes at once";
  EXPECT_EQ(UI::CueLine::Showing(), UI::PanelText::Get("cue_eliminated", "Eliminated"));
  // Read at 0.95 s and again at 1.05 s, just before and just after the report.
  StepSeconds(0.95f);
  EXPECT_FALSE(Entry().isFinish);
  StepSeconds(0.1f);
  EXPECT_TRUE(Entry().isFinish);
  EXPECT_FALSE(Entry().isWin);
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_TRUE(playerKept) << "only a qualification renames the player";
  u.UnRegister();
}

TEST_F(LevelControllerTest, BareControllerCountsNothingAndShowsNoCountdown) {
  Enter("Bare");
  EXPECT_EQ(Ui().GetPanel<UI::PreparationPanel>(), nullptr);
  // Five is past the row's threshold of 3, so only a controller that ignores the event can stay at
  // 0.
  Count(5);
  EXPECT_EQ(Level()->TriggerCount.Value(), 0);
  EXPECT_FALSE(Level()->triggered);
}

TEST_F(LevelControllerTest, WithoutAMatchTheTestRowNeverEndsTheGame) {
  // Loads the scene directly, without StartGame, so no match supplies a row and the controller
  // falls back to one named Test Game.
  Eng().Scenes().LoadSceneAsync("PeaLevel");
  Step(3);
  ASSERT_NE(Level(), nullptr);
  EXPECT_EQ(Level()->gameData->gameName, "Test Game");
  Count(50);
  EXPECT_FALSE(Level()->triggered);
  // Its endings still run and are ignored by the match sequence; the game runs again.
  Level()->FailGame();
  // Just past the one second of the fail sequence, which has to start the clock again even though
  // no match takes the result.
  StepSeconds(1.2f);
  EXPECT_EQ(TimeScale(), 1.0f);
  // With a match the sequence would move on to another scene; here the level stays loaded.
  EXPECT_EQ(Eng().Scenes().ActiveSceneName(), "PeaLevel");
}
