// The player's revival in a level: a fall opens the revival panel with the game paused;
// a paid video puts the player back at its checkpoint and closes the panel; an unpaid one
// leaves the offer open, and declining leaves the player falling with no second offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/scene/GameObject.h"
#include "game/character/FallDetectionManager.h"
#include "game/character/PlayerRevivalOffer.h"
#include "game/core/GameProj.h"
#include "game/core/TaskModel.h"
#include "game/flow/GameSceneController.h"
#include "game/services/DistributionSdk.h"
#include "game/ui/GameUI.h"
#include "game/ui/ResurrectionPanel.h"
#include "support/CharacterWorld.h"
#include "support/QuietLevel.h"

using namespace engine;
using namespace Quillmarch;

namespace {

using qmtest::QuietLevel;
using qmtest::SilentSdk;

class PlayerRevivalTest : public qmtest::CharacterWorld {
 protected:
  void SetUp() override {
    CharacterWorld::SetUp();
    GameObject::Create("Level")->AddComponent<QuietLevel>();
    monitor = GameObject::Create("FallDetectionManager")->AddComponent<Character::FallDetectionManager>();
  }
  void TearDown() override {
    DistributionSdk::Current().reset();
    CharacterWorld::TearDown();
  }
  void Fall() {
    m_Player->GetTransform().SetPosition({0, -12, 0});
    Step(1, 0.02f);
  }
  /// Today's tasks: "revive once", "watch a video", "revive twice", none begun.
  void ReviveTasksToday() {
    Store().SetString("dailyTaskDate", TaskModel::DateKey(TaskModel::Today()));
    Store().SetString("dailyTask", TaskModel::Encode(TaskModel::TaskSets()[2]));
    GameProj::ResetInstance();
  }
  std::vector<int> TaskProgress() {
    std::vector<int> p;
    for (auto& t : GameProj::Interface().GetModel<TaskModel>().tasks()) p.push_back(t.CurrentCount);
    return p;
  }
  UI::ResurrectionPanel* Panel() { return UI::GameUI::Instance()->GetPanel<UI::ResurrectionPanel>(); }
  bool PanelOpen() { return Panel() && Panel()->GetGameObject().ActiveInHierarchy(); }
  Character::FallDetectionManager* monitor = nullptr;
};

TEST_F(PlayerRevivalTest, APaidVideoBringsThePlayerBackAndClosesTheOffer) {
  ReviveTasksToday();
  MakeBridge(false);
  SpawnPlayer();
  m_Player->fallDetectionManager = monitor;
  monitor->Register(m_Player->GetTransform());
  m_Player->resurrectionPos = {1, 2, 3};
  Fall();
  ASSERT_TRUE(PanelOpen());
  EXPECT_EQ(Eng().GetClock().TimeScale(), 0.0f);
  Panel()->agreeEvent.Invoke();  // the agree button
  EXPECT_LT(Vector3::Distance(m_Player->GetTransform().Position(), {1, 2, 3}), 0.01f);
  EXPECT_LT(m_Player->rb()->Velocity().Magnitude(), 0.01f);
  Step(60);
  EXPECT_FALSE(PanelOpen());
  EXPECT_EQ(Eng().GetClock().TimeScale(), 1.0f);
  EXPECT_EQ(TaskProgress(), (std::vector<int>{1, 1, 1}));  // one revival, one video
}

TEST_F(PlayerRevivalTest, AnUnpaidVideoKeepsTheOfferAndDecliningLeavesThePlayerFalling) {
  ReviveTasksToday();
  auto sdk = std::make_shared<SilentSdk>();
  DistributionSdk::Current() = sdk;
  Application::SetPlatform(RuntimePlatform::Android);
  MakeBridge(false);
  SpawnPlayer();
  monitor->Register(m_Player->GetTransform());
  m_Player->resurrectionPos = {1, 2, 3};
  Fall();
  ASSERT_TRUE(PanelOpen());
  Panel()->agreeEvent.Invoke();
  Panel()->agreeEvent.Invoke();  // each press asks for its own video
  EXPECT_EQ(std::count(sdk->calls.begin(), sdk->calls.end(), "openVideo"), 2);
  EXPECT_EQ(TaskProgress(), (std::vector<int>{0, 0, 0}));  // nothing paid, nothing counted
  EXPECT_LT(m_Player->GetTransform().Position().y, -10.0f);
  EXPECT_TRUE(PanelOpen());
  Panel()->cancelEvent.Invoke();
  Panel()->HidePanel();
  Step(60);
  EXPECT_FALSE(PanelOpen());
  // Still below the line: the drop was handled once, so no second offer appears.
  m_Player->GetTransform().SetPosition({0, -40, 0});
  Step(30, 0.02f);
  EXPECT_FALSE(PanelOpen());
  EXPECT_LT(m_Player->GetTransform().Position().y, -10.0f);
}

}  // namespace
