// The match-making screen: thumbnail cells, their pool, the clock and the preview cycle.
#include <gtest/gtest.h>

#include "engine/io/LogCapture.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/LoopScrollRect.h"
#include "game/core/GameCommands.h"
#include "game/core/GameProj.h"
#include "game/ui/GameUI.h"
#include "game/ui/MatchPanel.h"
#include "game/ui/MatchPanelItem.h"
#include "support/GameFixture.h"

using namespace Quillmarch;
using namespace Quillmarch::UI;

namespace {

// Opens the match-making panel and uses it as the strip does: GetObject hands out a cell,
// ProvideData fills it for an index and ReturnObject parks it for reuse. The strip draws on the
// same pool, so pool sizes are compared with a count taken just before. The later tests step
// frames at 60 a second to follow the preview and the strip's scrolling.
class MatchPanelTest : public qmtest::GameTest {
 protected:
  MatchPanel& Show() { return *GameUI::Instance()->ShowPanel<MatchPanel>(); }
};

TEST_F(MatchPanelTest, CellsShowTheThumbnailOfTheirIndexModuloThree) {
  MatchPanel& panel = Show();
  // C++ keeps the sign in a remainder: -1 % 3 is -1, which has no picture, while -3 % 3 is 0 and
  // shows the first. 114514 is 3 * 38171 + 1, so it shows scene_01.
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "Sprite/scene_00"}, {4, "Sprite/scene_01"}, {5, "Sprite/scene_02"}, {6, "Sprite/scene_00"},
      {114514, "Sprite/scene_01"}, {-1, ""}, {-3, "Sprite/scene_00"},
  };
  for (auto& [idx, sprite] : cases) {
    engine::GameObject* cell = panel.GetObject(idx);
    panel.ProvideData(cell->GetTransform(), idx);
    EXPECT_EQ(cell->GetComponent<MatchPanelItem>()->Sprite(), sprite) << idx;
  }
}

TEST_F(MatchPanelTest, ReturnedCellIsParkedAndHandedOutNext) {
  MatchPanel& panel = Show();
  engine::GameObject* a = panel.GetObject(0);
  engine::GameObject* b = panel.GetObject(1);
  const size_t parked = panel.PoolSize();  // the strip's own cells are out on the list
  panel.ReturnObject(a->GetTransform());
  panel.ReturnObject(b->GetTransform());
  EXPECT_FALSE(b->ActiveSelf());
  EXPECT_EQ(b->Parent(), &panel.GetGameObject());
  EXPECT_EQ(panel.PoolSize(), parked + 2);
  // The index plays no part in the choice: the cell that served item 1 now serves item 7.
  EXPECT_EQ(panel.GetObject(7), b);  // last in, first out
  EXPECT_TRUE(b->ActiveSelf());
  EXPECT_EQ(panel.GetObject(8), a);
  EXPECT_EQ(panel.PoolSize(), parked);
}

TEST_F(MatchPanelTest, OpeningResumesTheClockAndThePreviewCyclesEveryTwoSeconds) {
  // Paused beforehand, so that a time scale of 1 can only come from opening the panel.
  GameProj::Interface().SendCommand(PauseGameCommand{});
  MatchPanel& panel = Show();
  EXPECT_EQ(Eng().GetClock().TimeScale(), 1.0f);
  const std::vector<std::pair<float, std::string>> at = {
      {1.9f, "Sprite/scene_00"}, {2.1f, "Sprite/scene_01"}, {4.1f, "Sprite/scene_02"}, {6.1f, "Sprite/scene_00"}};
  EXPECT_EQ(panel.PreviewSprite(), "Sprite/scene_00");
  float t = 0.0f;
  for (auto& [time, sprite] : at) {
    // The times count from the opening, so only the difference is stepped: 114 frames to 1.9 s,
    // then 12 more to 2.1 s. Adding 0.5 rounds to the nearest frame, so a float just below a whole
    // number loses none.
    Step(static_cast<int>((time - t) * 60.0f + 0.5f));
    t = time;
    EXPECT_EQ(panel.PreviewSprite(), sprite) << time;
  }
}

TEST_F(MatchPanelTest, StripFillsAtOnceAndScrollsOnAfterOneSecondOfRealTime) {
  // Started before the panel opens, so warnings from loading it are counted too.
  engine::LogCapture cap;
  MatchPanel& panel = Show();
  engine::LoopScrollRect* strip = panel.ScrollView();
  ASSERT_NE(strip, nullptr);
  ASSERT_GT(strip->CellCount(), 0);
  EXPECT_EQ(strip->FirstItem(), 0);
  GameProj::Interface().SendCommand(PauseGameCommand{});  // the strip runs on real time
  // 55 frames are about 0.92 s, just short of the second; the ten after them make 1.08 s.
  Step(55);
  EXPECT_EQ(strip->ScrollOffset(), 0.0f);
  EXPECT_FALSE(strip->IsScrollingToCell());
  Step(10);
  EXPECT_TRUE(strip->IsScrollingToCell());
  Step(600);  // ten seconds at 50 units a second: the first cells have left the view
  EXPECT_GT(strip->FirstItem(), 0);
  EXPECT_GT(panel.PoolSize(), 0u);
  // Every cell on the strip shows the thumbnail of its own item.
  engine::RectTransform* content = strip->Content();
  int shown = 0;
  for (int i = 0; i < content->GetTransform().ChildCount(); ++i) {
    auto* cell = content->GetTransform().GetChild(i)->GetGameObject().GetComponent<MatchPanelItem>();
    // Skips children that are no cells and cells that are switched off, so shown counts only
    // visible ones. With a first item of 7, the second visible cell is item 8 and needs picture 8
    // % 3 = 2.
    if (!cell || !cell->GetGameObject().ActiveSelf()) continue;
    EXPECT_EQ(cell->Sprite(), MatchPanel::SpritePath((strip->FirstItem() + shown) % 3));
    ++shown;
  }
  // Without this, a loop that skipped every child would pass unnoticed.
  EXPECT_EQ(shown, strip->CellCount());
  EXPECT_EQ(cap.Count("[warning]"), 0) << (cap.Count("[warning]") ? cap.Lines().front() : "");  // templates, refs and pictures all found
}

}  // namespace
