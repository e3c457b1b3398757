// The qualification banner's stamp on real time, and the results scene: outcome, sound,
// balance and payout, and its four buttons, each payout a video through the fake SDK.
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameCommands.h"
#include "game/core/GameProj.h"
#include "game/core/PlayerModel.h"
#include "game/core/RealAssets.h"
#include "game/flow/FailGameCommand.h"
#include "game/flow/FinishGameCommand.h"
#include "game/flow/GamePlaySystem.h"
#include "game/ui/GamePassPanel.h"
#include "game/ui/GameSummaryPanel.h"
#include "game/ui/GameUI.h"
#include "game/ui/MatchPanel.h"
#include "support/FakeSdk.h"
#include "support/GameFixture.h"
#include "support/PanelHelpers.h"

using namespace Quillmarch;
using namespace Quillmarch::UI;

namespace {

// The banner needs no match around it, so its tests run on the plain game fixture. SummaryTest
// below plays two short levels first, because title, payout and sound in the results scene depend
// on how that match went.
class GamePassPanelTest : public qmtest::GameTest {};

TEST_F(GamePassPanelTest, HeaderStampsInOnRealTimeWhileTheClockStandsStill) {
  // Stops the game clock before the banner appears, so an animation driven by scaled time would
  // stay at its first frame.
  GameProj::Interface().SendCommand(PauseGameCommand{});
  GamePassPanel& banner = *GameUI::Instance()->ShowPanel<GamePassPanel>();
  engine::Text* header = banner.Header();
  ASSERT_NE(header, nullptr);
  // Scale and turn are read before the first step, because the animation overwrites both and the
  // turn is checked as a difference.
  const engine::Vector3 startScale = header->GetTransform().LocalScale();
  const float startTurn = header->GetTransform().LocalEulerAngles().z;
  EXPECT_EQ(header->GetAlpha(), 0.0f);
  Step(31);  // just past 0.5 s of real time
  EXPECT_EQ(header->GetAlpha(), 1.0f);
  // The 31 frames last about 0.517 s, so the settle has already begun and the scale may be
  // slightly under 1; the tolerance covers that.
  EXPECT_NEAR(header->GetTransform().LocalScale().x, 1.0f, 0.02f);
  EXPECT_NE(startScale.x, 1.0f);  // the template starts it big
  const float turned = header->GetTransform().LocalEulerAngles().z - startTurn;
  // Euler angles wrap at 360, so the plain difference may be negative: a turn from 330 to 15 gives
  // -315, and adding 360 brings it back to 45.
  EXPECT_NEAR(std::fmod(turned + 360.0f, 360.0f), 45.0f, 0.5f);
  // 31 + 19 frames are 0.83 s, just past the 0.8 s at which the settle ends, while the rest has
  // hardly begun.
  Step(19);  // the settle to 0.9 over 0.3 s more
  EXPECT_NEAR(header->GetTransform().LocalScale().x, 0.9f, 1e-3f);
  EXPECT_FALSE(banner.AnimationDone());
  // 100 frames in total are 1.67 s, past 0.5 + 0.3 + 0.8 = 1.6 s.
  Step(50);  // and the 0.8 s rest after it
  EXPECT_TRUE(banner.AnimationDone());
  EXPECT_FALSE(banner.IsDestroyPending());  // the level controller hides it, not the banner
}

// A match on fixture levels ending in the real results scene.
class SummaryTest : public qmtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    qmtest::CopyRealAssets({"GameConfig", "UI", "My", "Sprite", "Controller", "Scenes", "Audio", "ModelSkinMat",
                            "Materials"},
                           [&](auto& p, auto& t) { WriteAsset(p, t); });
    // Written after the copy, so these two bare levels replace real scenes of the same name.
    // Finishing or failing is then left to the commands the tests send.
    for (const char* level : {"Race", "Ice"})
      WriteAsset(std::string("Scenes/") + level + ".json",
                 R"({"objects":[{"name":"Constant","components":[{"type":"Constant","isTest":false}]}]})");
    m_Sdk = qmtest::FakeSdk::Install();
  }
  GamePlaySystem& Play() { return GameProj::Interface().GetSystem<GamePlaySystem>(); }
  PlayerModel& Player() { return GameProj::Interface().GetModel<PlayerModel>(); }
  std::string Active() { return Eng().Scenes().ActiveSceneName(); }
  // Rounds to the nearest frame: 3.2 s gives 192 even if the float product lands just below it,
  // where a plain cast would give 191.
  void StepSeconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
  /// Plays [Race, Ice] to the results: Race qualified at placing 2, Ice as `ice` says.
  GameSummaryPanel& PlayMatch(bool winIce) {
    // The first 3.2 s take the match from its opening panel into Race, the next 3.2 s from Race
    // into Ice. CurrentGame() is read anew for each command, since it changes between them.
    Play().StartGame({"Race", "Ice"});
    StepSeconds(3.2f);
    GameProj::Interface().SendCommand(FinishGameCommand(Play().CurrentGame(), 2));
    StepSeconds(3.2f);
    if (winIce)
      GameProj::Interface().SendCommand(FinishGameCommand(Play().CurrentGame(), 1));
    else
      GameProj::Interface().SendCommand(FailGameCommand(Play().CurrentGame()));
    Step(4);
    EXPECT_EQ(Active(), "Summary");
    auto* panel = engine::FindObjectOfType<GameSummaryPanel>();
    // The ASSERT macros return without a value, so a helper that returns a reference has to use
    // EXPECT.
    EXPECT_NE(panel, nullptr);
    // Clears what the match itself sent, so a test that plays two matches can expect one video
    // after each.
    m_Sdk->calls.clear();
    return *panel;
  }

  std::shared_ptr<qmtest::FakeSdk> m_Sdk;
};

TEST_F(SummaryTest, TitleSoundAndScreenStateFollowTheOutcome) {
  struct Case {
    bool winIce;
    const char* title;
    const char* sound;
    int payout;
  };
  for (const Case& c : {Case{true, "挑战胜利！", "Audio/win_sound_salute", 200}, Case{false, "挑战失败！", "Audio/lose_sound", 150}}) {
    SCOPED_TRACE(c.title);
    // The match is played out here and not through PlayMatch, which clears the SDK calls after the
    // results have opened and would lose the changeState call expected below.
    Play().StartGame({"Race", "Ice"});
    StepSeconds(3.2f);
    GameProj::Interface().SendCommand(FinishGameCommand(Play().CurrentGame(), 2));
    StepSeconds(3.2f);
    m_Sdk->calls.clear();
    if (c.winIce)
      GameProj::Interface().SendCommand(FinishGameCommand(Play().CurrentGame(), 1));
    else
      GameProj::Interface().SendCommand(FailGameCommand(Play().CurrentGame()));
    Step(4);
    ASSERT_EQ(Active(), "Summary");
    auto* panel = engine::FindObjectOfType<GameSummaryPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(qmtest::TextOf(panel->TitleText()), c.title);
    EXPECT_EQ(qmtest::PlayingEffects(), std::vector<std::string>{c.sound});
    // The whole list is compared, so a second state change or an early video request would fail as
    // well.
    EXPECT_EQ(m_Sdk->calls, std::vector<std::string>{"changeState(6)"});
    EXPECT_EQ(qmtest::TextOf(panel->RewardStarCountText()), std::to_string(c.payout));
    EXPECT_EQ(qmtest::TextOf(panel->StarCountText()), std::to_string(Player().starCount.Value()));
  }
}

TEST_F(SummaryTest, ThePodiumBeanWearsTheCurrentSkin) {
  // The skin is owned and chosen before the match, so the results scene already loads with it.
  Player().models.Value()->push_back("10000002");
  Player().currentModel.SetValue("10000002");  // 樱桃红, Skin_Cherry
  PlayMatch(false);
  auto cherry = engine::Material::Load("ModelSkinMat/Skin_Cherry");
  int dressed = 0;
  for (auto* r : engine::FindObjectsOfType<engine::MeshRenderer>()) {
    const std::string& part = r->GetGameObject().Name();
    if (part == "Body" || part == "Ears") {
      EXPECT_EQ(r->SharedMaterial(), cherry) << part;
      ++dressed;
    }
  }
  // Without this count the loop would pass when no part was found; 2 stands for one Body and one
  // Ears.
  EXPECT_EQ(dressed, 2);
}

TEST_F(SummaryTest, DoubleRewardWritesTwiceThePayoutAsksForItAndGoesHome) {
  GameSummaryPanel& panel = PlayMatch(false);
  // Read before the click, as the balance must be compared across the change of scene.
  const int before = Player().starCount.Value();
  panel.RewardBtn()->Click();
  // Losing pays 150 here, and the doubled 300 is shown at the click, before the video has paid.
  EXPECT_EQ(qmtest::TextOf(panel.RewardStarCountText()), "300");
  EXPECT_EQ(m_Sdk->Videos(), 1);
  Step(3);
  EXPECT_EQ(Active(), "MainMenu");
  EXPECT_EQ(Player().starCount.Value(), before);  // the video has not paid yet
  m_Sdk->Pay();                                   // a late reward, in the main menu
  EXPECT_EQ(Player().starCount.Value(), before + 300);
}

TEST_F(SummaryTest, HomeAndRestartAskForThePayoutOnceEach) {
  {
    // The blocks keep the two matches apart. `before` is read again in the second because the
    // first has already raised the balance by 150.
    GameSummaryPanel& panel = PlayMatch(false);
    const int before = Player().starCount.Value();
    panel.HomeBtn()->Click();
    EXPECT_EQ(m_Sdk->Videos(), 1);
    m_Sdk->Pay();
    EXPECT_EQ(Player().starCount.Value(), before + 150);
    Step(3);
    EXPECT_EQ(Active(), "MainMenu");
  }
  {
    GameSummaryPanel& panel = PlayMatch(false);
    const int before = Player().starCount.Value();
    panel.RestartBtn()->Click();
    EXPECT_EQ(m_Sdk->Videos(), 1);
    EXPECT_NE(GameUI::Instance()->GetPanel<MatchPanel>(), nullptr);  // the same match again
    // The new match has reset the running sum, yet the payment below still brings 150, so the
    // amount must be fixed when the button is clicked.
    EXPECT_EQ(Play().SumReward(), 0);
    m_Sdk->Pay();
    EXPECT_EQ(Player().starCount.Value(), before + 150);
    StepSeconds(3.2f);
    EXPECT_EQ(Active(), "Race");
  }
}

TEST_F(SummaryTest, BalanceFollowsEveryChangeAndAnUnwatchedVideoPaysNothing) {
  GameSummaryPanel& panel = PlayMatch(true);
  const int before = Player().starCount.Value();
  panel.AddStarBtn()->Click();
  Step(2);
  // Two frames pass with the video unpaid, and neither the balance nor its label may move.
  EXPECT_EQ(Player().starCount.Value(), before);
  EXPECT_EQ(qmtest::TextOf(panel.StarCountText()), std::to_string(before));
  m_Sdk->Pay();
  // No step is taken between the payment and this check, so the label has to follow the model at
  // once.
  EXPECT_EQ(qmtest::TextOf(panel.StarCountText()), std::to_string(before + 100));
  // A value set from outside, and lower than before, shows that the label mirrors the model and
  // does not add up rewards.
  Player().starCount.SetValue(7);
  EXPECT_EQ(qmtest::TextOf(panel.StarCountText()), "7");
}

}  // namespace
