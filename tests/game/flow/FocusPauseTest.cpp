// The window going to the background: a level pauses with its pause menu open, a menu
// scene falls silent until the window is back. Focus changes are injected the way the
// window front end feeds them.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioModule.h"
#include "engine/input/Input.h"
#include "engine/scene/FindObjects.h"
#include "engine/ui/Button.h"
#include "game/core/GameProj.h"
#include "game/core/RealAssets.h"
#include "game/flow/GamePlaySystem.h"
#include "game/flow/GameSceneController.h"
#include "game/ui/GameMenuPanel.h"
#include "game/ui/GameUI.h"
#include "game/ui/ResurrectionPanel.h"
#include "support/GameFixture.h"

using namespace Quillmarch;

namespace {

// Remembers the master volume it was given: what the speakers would do.
class MasterVolumeBackend final : public engine::AudioBackend {
 public:
  // The volume is written to a float outside the backend, because SetBackend takes ownership and
  // the test keeps no pointer to ask.
  explicit MasterVolumeBackend(float* master) : m_Master(master) {}
  const char* Name() const override { return "recording"; }
  Voice Play(const engine::AudioClip&, float, bool) override { return 0; }
  void Stop(Voice) override {}
  bool IsPlaying(Voice) const override { return false; }
  void SetVolume(Voice, float) override {}
  void SetMasterVolume(float volume) override { *m_Master = volume; }

 private:
  float* m_Master;
};

// Enters either a level or a menu scene, injects focus changes and reads three outcomes: the
// number of pause menus, the time scale and the master volume. EnterLevel or EnterMenu has to come
// first, since the presence of a scene controller decides between pausing and muting. The
// recording audio backend is installed in SetUp, before either scene loads.
class FocusPauseTest : public qmtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    qmtest::CopyRealAssets({"UI", "My", "Sprite", "Controller", "Scenes", "Audio", "Characters", "Animation", "Effects",
                            "Materials", "ModelSkinMat"}, [&](auto& p, auto& t) { WriteAsset(p, t); });
    WriteAsset("GameConfig/Skins.csv", qmtest::ReadRealAsset("GameConfig/Skins.csv"));
    // The level needs 3 counts to end and these tests send none, so only an explicit FinishGame
    // can end it.
    WriteAsset("GameConfig/SceneConfig.csv",
               "GameName,SceneName,TriggerType,TriggerCount,StartTip,GameCountTip,OtherData\n"
               "Up,PeaLevel,MoreOrEqual,3,collect,got,\n");
    // Written after the copy, because Scenes is among the copied folders and a real file of the
    // same name would otherwise replace this one.
    WriteAsset("Scenes/PeaLevel.json",
               R"({"objects":[{"name":"Level","components":[{"type":"PacManSceneController"}]},)"
               R"({"name":"Floor","tag":"Ground","layer":"Ground","transform":{"position":[0,-0.5,0]},"components":[{"type":"BoxCollider","size":[20,1,20]}]},)"
               R"({"template":"Characters/Player","name":"Player"}]})");
    WriteAsset("Scenes/Quiet.json", R"({"objects":[{"name":"Menu"}]})");
    engine::AudioModule::Get().SetBackend(std::make_unique<MasterVolumeBackend>(&m_Master));
  }

  void EnterLevel() {
    GameProj::Interface().GetSystem<GamePlaySystem>().StartGame({"Up"});
    Step(static_cast<int>(3.1f * 60.0f));
    Step(2);
    // An ASSERT leaves only the function it stands in, so after a failure here the calling test
    // still runs its next lines.
    ASSERT_NE(GameSceneController::Find(), nullptr) << "the level scene did not load";
    ASSERT_EQ(Rate(), 1.0f);
  }
  void EnterMenu() {
    (void)GameProj::Interface();  // the game is up, as it is before any scene shows
    Eng().Scenes().LoadSceneAsync("Quiet");
    Step(2);
    ASSERT_EQ(GameSceneController::Find(), nullptr);
  }
  void Focus(bool focused) {
    engine::Input::Get().InjectFocus(focused);
    // A change takes effect when a frame runs, so every call here counts as a separate loss or
    // return.
    Step(1);
  }
  float Rate() { return Eng().GetClock().TimeScale(); }
  int PauseMenus() {
    int n = 0;
    // A menu that has been closed can still be found until its destruction is carried out, so
    // those are left out of the count.
    for (auto* p : engine::FindObjectsOfType<GameMenuPanel>(true))
      if (!p->IsDestroyPending()) ++n;
    return n;
  }

  float m_Master = 1.0f;
};

}  // namespace

TEST_F(FocusPauseTest, FocusLossInALevelOpensThePauseMenuOnceAndTheReturnLeavesItOpen) {
  EnterLevel();
  Focus(false);
  EXPECT_EQ(PauseMenus(), 1);
  EXPECT_NE(UI::GameUI::Instance()->GetPanel<GameMenuPanel>(), nullptr);
  EXPECT_EQ(Rate(), 0.0f);
  EXPECT_EQ(m_Master, 1.0f) << "a level pauses, it is not muted";

  Focus(true);
  // The return was stepped as its own frame, so this is a real second loss and not a repeat of the
  // first.
  Focus(false);  // already paused: no second menu
  Step(10);
  EXPECT_EQ(PauseMenus(), 1);
  EXPECT_EQ(Rate(), 0.0f) << "the player resumes, not the window";

  UI::GameUI::Instance()->GetPanel<GameMenuPanel>()->CloseBtn()->Click();
  Step(10);
  EXPECT_EQ(PauseMenus(), 0);
  EXPECT_EQ(Rate(), 1.0f);
}

TEST_F(FocusPauseTest, FocusLossLeavesALevelThatStandsStillAsItIs) {
  EnterLevel();
  UI::GameUI::Instance()->ShowPanel<UI::ResurrectionPanel>();
  // The panel stops the clock by itself, so the level already stands still before focus is lost.
  ASSERT_EQ(Rate(), 0.0f);
  Focus(false);
  EXPECT_EQ(PauseMenus(), 0) << "the revival offer keeps the screen";

  Focus(true);
  // Hiding the panel must bring the clock back first, otherwise the next case would still be
  // testing the revival offer.
  UI::GameUI::Instance()->HidePanel<UI::ResurrectionPanel>();
  Step(10);
  ASSERT_EQ(Rate(), 1.0f);
  // FinishGame stops the clock at once, so this loss also meets a level that is standing still.
  GameSceneController::Find()->FinishGame(0);
  Focus(false);
  EXPECT_EQ(PauseMenus(), 0) << "the closing sequence runs on";
}

TEST_F(FocusPauseTest, FocusLossInAMenuMutesUntilTheWindowIsBack) {
  EnterMenu();
  Focus(false);
  EXPECT_EQ(m_Master, 0.0f);
  EXPECT_TRUE(engine::AudioModule::Get().Muted());
  EXPECT_EQ(PauseMenus(), 0);
  EXPECT_EQ(Rate(), 1.0f);

  // A new sound device opened meanwhile stays silent too.
  float reopened = 1.0f;
  engine::AudioModule::Get().SetBackend(std::make_unique<MasterVolumeBackend>(&reopened));
  // The variable began at 1, so the 0 was written by SetBackend: the module holds the mute and
  // passes it on to a new backend.
  EXPECT_EQ(reopened, 0.0f);

  Focus(true);
  EXPECT_EQ(reopened, 1.0f);
  EXPECT_FALSE(engine::AudioModule::Get().Muted());
}

TEST_F(FocusPauseTest, ALossAndAReturnInOneFrameChangeNothing) {
  EnterMenu();
  engine::Input::Get().InjectFocus(false);
  // No frame runs between the two calls, so the next one sees only the final state, which equals
  // the one before.
  engine::Input::Get().InjectFocus(true);
  Step(1);
  EXPECT_FALSE(engine::Input::Get().FocusChanged());
  EXPECT_EQ(m_Master, 1.0f);
}
