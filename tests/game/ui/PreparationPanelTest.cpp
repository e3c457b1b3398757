// The countdown before a game: still axes at the start, the count on real time (also as a
// caption, for a player who does not hear the beeps), and the HUD made before the player
// may steer.
#include <gtest/gtest.h>

#include "engine/arch/EventBus.h"
#include "engine/scene/GameObject.h"
#include "game/character/InputSystem.h"
#include "game/core/Events.h"
#include "game/core/GameCommands.h"
#include "game/core/GameProj.h"
#include "game/core/RealAssets.h"
#include "game/ui/CueLine.h"
#include "game/ui/GameUI.h"
#include "game/ui/NormalGamePanel.h"
#include "game/ui/PanelText.h"
#include "game/ui/PreparationPanel.h"
#include "support/GameFixture.h"
#include "support/PanelHelpers.h"

using namespace Quillmarch;
using namespace Quillmarch::UI;

namespace {

class PreparationPanelTest : public qmtest::GameTest {
 protected:
  /// The real templates, with the countdown starting from `waitTime`.
  void UseWaitTime(float waitTime) {
    qmtest::CopyRealAssets({"GameConfig", "UI", "My", "Sprite", "Controller", "Audio"},
                           [&](auto& p, auto& t) { WriteAsset(p, t); });
    std::string tpl = qmtest::ReadRealAsset("UI/PreparationPanel.json");
    const std::string from = "\"waitTime\": 3";
    const size_t at = tpl.find(from);
    ASSERT_NE(at, std::string::npos);
    tpl.replace(at, from.size(), "\"waitTime\": " + std::to_string(waitTime));
    WriteAsset("UI/PreparationPanel.json", tpl);
    engine::SceneLoader::ClearTemplateCache();
  }
  InputSystem& Input() { return GameProj::Interface().GetSystem<InputSystem>(); }
};

TEST_F(PreparationPanelTest, AxesLeftByTheLastGameAreZeroAtOnce) {
  Input().SetHorizontal(0.7f);
  Input().SetVertical(-0.4f);
  Input().SetCameraHorizontal(1.0f);
  Input().SetCameraVertical(0.2f);
  PreparationPanel& prep = *GameUI::Instance()->ShowPanel<PreparationPanel>();
  EXPECT_EQ(Input().Horizontal(), 0.0f);
  EXPECT_EQ(Input().Vertical(), 0.0f);
  EXPECT_EQ(Input().CameraHorizontal(), 0.0f);
  EXPECT_EQ(Input().CameraVertical(), 0.0f);
  EXPECT_FALSE(qmtest::TextOf(prep.TipText()).empty());  // the current game's start tip
}

TEST_F(PreparationPanelTest, CountsDownOnRealTimeThenShowsTheHudBeforeReleasingInput) {
  struct Case {
    float waitTime;
    std::vector<std::string> labels;  // one per second
  };
  for (const Case& c : {Case{3.0f, {"3", "2", "1"}}, Case{2.5f, {"2.5", "1.5", "0.5"}}}) {
    SCOPED_TRACE(c.waitTime);
    UseWaitTime(c.waitTime);
    GameProj::Interface().SendCommand(PauseGameCommand{});  // the level starts with the clock stopped
    bool hudAtRelease = false;
    int released = 0;
    NormalGamePanel* hud = nullptr;
    auto reg = engine::EventBus::Global().Register<PlayerCanInputEvent>([&](const PlayerCanInputEvent&) {
      ++released;
      hudAtRelease = hud && GameUI::Instance()->GetPanel<NormalGamePanel>() == hud && hud->GetGameObject().ActiveSelf();
    });
    PreparationPanel& prep = *GameUI::Instance()->ShowPanel<PreparationPanel>();
    // The HUD is built now, hidden and not yet registered; the one shown at the end is this one.
    for (const auto& child : GameUI::Instance()->GetGameObject().Children())
      if (!child->ActiveSelf())
        if (auto* built = child->GetComponent<NormalGamePanel>()) hud = built;
    ASSERT_NE(hud, nullptr) << "no HUD built when the count starts";
    EXPECT_EQ(GameUI::Instance()->GetPanel<NormalGamePanel>(), nullptr);
    for (size_t i = 0; i < c.labels.size(); ++i) {
      EXPECT_FALSE(hud->GetGameObject().ActiveSelf()) << "second " << i;
      EXPECT_FALSE(hud->CanMove()) << "second " << i;
      EXPECT_EQ(qmtest::TextOf(prep.TimeCountText()), c.labels[i]) << "second " << i;
      EXPECT_EQ(CueLine::Showing(), PanelText::Get("cue_count_" + c.labels[i], c.labels[i])) << "the count as a caption";
      Step(i + 1 < c.labels.size() ? 60 : 59);
    }
    EXPECT_EQ(released, 0);
    EXPECT_EQ(Eng().GetClock().TimeScale(), 0.0f);
    Step(2);  // 3 s after the show
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(hudAtRelease) << "the HUD built at the start is up before the release";
    EXPECT_TRUE(hud->CanMove());
    EXPECT_EQ(CueLine::Showing(), PanelText::Get("cue_go", "Go!"));
    EXPECT_EQ(Eng().GetClock().TimeScale(), 1.0f);
    Step(10);
    EXPECT_EQ(GameUI::Instance()->GetPanel<PreparationPanel>(), nullptr);  // it hid itself
    reg.UnRegister();
    GameUI::Instance()->HidePanel<NormalGamePanel>();
    Step(10);
  }
}

}  // namespace
