// The match-making screen: thumbnail cells, their pool, the clock and the preview cycle.
#include <gtest/gtest.h>

#include "engine/scene/FindObjects.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameCommands.h"
#include "game/core/GameProj.h"
#include "game/ui/GameUI.h"
#include "game/ui/MatchPanel.h"
#include "game/ui/MatchPanelItem.h"
#include "support/GameFixture.h"

using namespace Quillmarch;
using namespace Quillmarch::UI;

namespace {

class MatchPanelTest : public qmtest::GameTest {
 protected:
  MatchPanel& Show() { return *GameUI::Instance()->ShowPanel<MatchPanel>(); }
};

TEST_F(MatchPanelTest, CellsShowTheThumbnailOfTheirIndexModuloThree) {
  MatchPanel& panel = Show();
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "Sprite/scene_00"}, {4, "Sprite/scene_01"}, {5, "Sprite/scene_02"}, {6, "Sprite/scene_00"},
      {114514, "Sprite/scene_01"}, {-1, ""}, {-3, "Sprite/scene_00"},
  };
  for (auto& [idx, sprite] : cases) {
    engine::GameObject* cell = panel.GetObject(idx);
    panel.ProvideData(*cell, idx);
    EXPECT_EQ(cell->GetComponent<MatchPanelItem>()->Sprite(), sprite) << idx;
  }
}

TEST_F(MatchPanelTest, ReturnedCellIsParkedAndHandedOutNext) {
  MatchPanel& panel = Show();
  engine::GameObject* a = panel.GetObject(0);
  engine::GameObject* b = panel.GetObject(1);
  panel.ReturnObject(*a);
  panel.ReturnObject(*b);
  EXPECT_FALSE(b->ActiveSelf());
  EXPECT_EQ(b->Parent(), &panel.GetGameObject());
  EXPECT_EQ(panel.PoolSize(), 2u);
  EXPECT_EQ(panel.GetObject(7), b);  // last in, first out
  EXPECT_TRUE(b->ActiveSelf());
  EXPECT_EQ(panel.GetObject(8), a);
  EXPECT_EQ(panel.PoolSize(), 0u);
}

TEST_F(MatchPanelTest, OpeningResumesTheClockAndThePreviewCyclesEveryTwoSeconds) {
  GameProj::Interface().SendCommand(PauseGameCommand{});
  MatchPanel& panel = Show();
  EXPECT_EQ(Eng().GetClock().TimeScale(), 1.0f);
  const std::vector<std::pair<float, std::string>> at = {
      {1.9f, "Sprite/scene_00"}, {2.1f, "Sprite/scene_01"}, {4.1f, "Sprite/scene_02"}, {6.1f, "Sprite/scene_00"}};
  EXPECT_EQ(panel.PreviewSprite(), "Sprite/scene_00");
  float t = 0.0f;
  for (auto& [time, sprite] : at) {
    Step(static_cast<int>((time - t) * 60.0f + 0.5f));
    t = time;
    EXPECT_EQ(panel.PreviewSprite(), sprite) << time;
  }
}

}  // namespace
