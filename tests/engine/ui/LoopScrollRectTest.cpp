// The recycling list: cells come from and go back to the owner, each item gets its own
// data, and the list scrolls toward far items, endlessly when it has no count.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <stack>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/LoopScrollRect.h"
#include "engine/ui/UIModule.h"
#include "UITestSupport.h"

namespace qmtest {
namespace {

using engine::GameObject;
using engine::LoopScrollRect;
using engine::PointerPhase;
using engine::RectTransform;
using engine::Transform;

// The owner: hands out pooled cells (last returned first) and records what it was asked.
class CellOwner final : public engine::Component, public engine::ILoopScrollPrefabSource, public engine::ILoopScrollDataSource {
 public:
  engine::Vector2 cellSize{200, 100};
  int created = 0;
  int reused = 0;
  std::stack<GameObject*> pool;
  std::map<const GameObject*, int> dataOf;  // the index each cell was last filled with
  std::vector<int> provided;

  GameObject* GetObject(int) override {
    if (!pool.empty()) {
      GameObject* go = pool.top();
      pool.pop();
      go->SetActive(true);
      ++reused;
      return go;
    }
    ++created;
    auto* rt = RectTransform::Create("Cell", nullptr);
    rt->SetSizeDelta(cellSize);
    rt->GetGameObject().AddComponent<engine::Image>();
    return &rt->GetGameObject();
  }
  void ReturnObject(Transform& cell) override {
    cell.GetGameObject().SetActive(false);
    cell.SetParent(&GetTransform(), false);
    pool.push(&cell.GetGameObject());
  }
  void ProvideData(Transform& cell, int index) override {
    dataOf[&cell.GetGameObject()] = index;
    provided.push_back(index);
  }
};

class LoopScrollRectTest : public UITest {
 protected:
  // A viewport of `view` canvas units at the canvas's bottom-left area, with content.
  LoopScrollRect* MakeList(engine::Vector2 view, bool horizontal, int total) {
    auto* canvas = MakeCanvas();
    auto* viewport = MakeBox(*canvas, "ScrollRect", {view.x * 0.5f + 100, view.y * 0.5f + 100}, view);
    auto* content = RectTransform::Create("Content", &viewport->GetTransform());
    auto* list = viewport->GetGameObject().AddComponent<LoopScrollRect>();
    list->SetContent(content);
    list->SetHorizontalList(horizontal);
    list->SetTotalCount(total);
    owner = GameObject::Create("Owner")->AddComponent<CellOwner>();
    list->SetPrefabSource(owner);
    list->SetDataSource(owner);
    return list;
  }
  // The item index shown by each cell under the content, in order.
  std::vector<int> ShownItems(LoopScrollRect& list) {
    std::vector<int> items;
    for (auto& child : list.Content()->GetGameObject().Children()) items.push_back(owner->dataOf[child.get()]);
    return items;
  }
  CellOwner* owner = nullptr;
};

TEST_F(LoopScrollRectTest, FillsTheViewAndGivesEachCellItsOwnData) {
  auto* list = MakeList({200, 350}, false, 20);
  list->RefillCells(0, 0);
  EXPECT_EQ(list->FirstItem(), 0);
  EXPECT_EQ(list->EndItem(), 4);  // 3.5 cells of 100 in view: four cells
  EXPECT_THAT(ShownItems(*list), ::testing::ElementsAre(0, 1, 2, 3));
  // Cells stack from the top of the viewport down.
  auto& children = list->Content()->GetGameObject().Children();
  auto top = children[0]->GetComponent<RectTransform>()->WorldRect();
  auto second = children[1]->GetComponent<RectTransform>()->WorldRect();
  EXPECT_NEAR(top.y + top.height, 100 + 350, 1e-3f);
  EXPECT_NEAR(second.y + second.height, top.y, 1e-3f);

  // Refilling from item 4 with an offset returns every cell and reuses them.
  list->RefillCells(4, 30);
  EXPECT_EQ(owner->created, 4);
  EXPECT_EQ(list->FirstItem(), 4);
  EXPECT_THAT(ShownItems(*list), ::testing::ElementsAre(4, 5, 6, 7));
  EXPECT_NEAR(list->ScrollOffset(), 30, 1e-3f);
  // The cell showing item 4 was filled with item 4's data.
  EXPECT_EQ(owner->dataOf[children[0].get()], 4);
}

TEST_F(LoopScrollRectTest, ScrollingRecyclesReturnedCellsAndStopsAtTheCell) {
  auto* list = MakeList({200, 350}, false, 20);
  list->RefillCells(0, 0);
  list->ScrollToCell(10, 600.0f);
  Step(120);
  EXPECT_FALSE(list->IsScrollingToCell());
  EXPECT_EQ(list->FirstItem(), 10);
  EXPECT_NEAR(list->ScrollOffset(), 0, 1e-3f);
  EXPECT_THAT(ShownItems(*list), ::testing::ElementsAre(10, 11, 12, 13));
  // A screenful (plus one in passing) was ever made; the rest were returned ones again.
  EXPECT_LE(owner->created, 5);
  EXPECT_GE(owner->reused, 9);
  // Every item on the way got its data once, in order.
  std::vector<int> expected;
  for (int i = 0; i < 14; ++i) expected.push_back(i);
  EXPECT_EQ(owner->provided, expected);

  // Toward the end the list stops where its last item meets the viewport's far edge.
  list->ScrollToCell(19, 600.0f);
  Step(120);
  EXPECT_EQ(list->EndItem(), 20);
  EXPECT_NEAR(list->ScrollOffset() + 350, 400, 1e-2f);  // the four last cells, bottom aligned
}

TEST_F(LoopScrollRectTest, DraggingScrollsAndTheListPullsBackAtItsStart) {
  auto* list = MakeList({200, 350}, false, 20);
  list->RefillCells(0, 0);
  list->SetInertia(false);
  // Drag the content up by 250 units: items 2.. come into view.
  Touch(0, PointerPhase::Down, Px(200, 200));
  for (int y = 220; y <= 460; y += 20) Touch(0, PointerPhase::Move, Px(200, static_cast<float>(y)));
  Touch(0, PointerPhase::Up, Px(200, 460));
  EXPECT_EQ(list->FirstItem(), 2);
  // Pulled past the top, the content springs back to item 0's edge.
  list->RefillCells(0, -80);
  Step(60);
  EXPECT_EQ(list->FirstItem(), 0);
  EXPECT_NEAR(list->ScrollOffset(), 0, 0.5f);
}

TEST_F(LoopScrollRectTest, EndlessListScrollsOnTowardAFarCell) {
  auto* list = MakeList({900, 200}, true, -1);
  list->RefillCells(0, 0);
  EXPECT_EQ(list->EndItem(), 5);  // 900 units of 200-wide cells
  list->ScrollToCell(114514, 50.0f);
  Step(600);  // ten seconds at 50 units per second: 500 units, two and a half cells
  EXPECT_TRUE(list->IsScrollingToCell());
  EXPECT_EQ(list->FirstItem(), 2);
  EXPECT_NEAR(list->ScrollOffset(), 100, 0.5f);
  EXPECT_THAT(ShownItems(*list), ::testing::ElementsAre(2, 3, 4, 5, 6));
  EXPECT_LE(owner->created, 6);
  // Endless both ways: back past item 0 the indices go negative, for the owner to wrap.
  list->ScrollToCell(-3, 600.0f);
  Step(150);  // 1100 units back at 600 per second
  EXPECT_FALSE(list->IsScrollingToCell());
  EXPECT_EQ(list->FirstItem(), -3);
  EXPECT_EQ(ShownItems(*list).front(), -3);
}

TEST_F(LoopScrollRectTest, ListWithoutASourceWarnsAndShowsNothing) {
  auto* canvas = MakeCanvas();
  auto* viewport = MakeBox(*canvas, "Strip", {500, 500}, {400, 200});
  auto* content = RectTransform::Create("Content", &viewport->GetTransform());
  auto* list = viewport->GetGameObject().AddComponent<LoopScrollRect>();
  list->SetContent(content);
  engine::LogCapture logs;
  list->RefillCells(0, 0);
  Step(2);
  EXPECT_EQ(list->CellCount(), 0);
  EXPECT_EQ(logs.Count("list \"Strip\" has no cell source"), 1);
}

}  // namespace
}  // namespace qmtest

namespace qmtest {
namespace {

// The match-making strip's way of using the list: the panel fills it from its own Awake
// (before the list's Awake has run), pools cells under itself, and after a second of real
// time asks for a far cell so that the strip scrolls on.
class StripPanel final : public engine::Component, public engine::ILoopScrollPrefabSource, public engine::ILoopScrollDataSource {
 public:
  std::stack<GameObject*> pool;
  std::vector<std::string> pictures;
  void Awake() override {
    auto* list = GetGameObject().GetTransform().Find("ScrollRect")->GetGameObject().GetComponent<LoopScrollRect>();
    list->SetPrefabSource(this);
    list->SetDataSource(this);
    list->RefillCells(0, 0);
    StartCoroutine(AutoScroll(list));
  }
  engine::Routine AutoScroll(LoopScrollRect* list) {
    engine::Ref<LoopScrollRect> ref(list);
    co_await engine::WaitForSecondsRealtime(1.0f);
    if (ref) ref->ScrollToCell(114514, 50.0f);
  }
  GameObject* GetObject(int) override {
    if (pool.empty()) return engine::Instantiate("UI/StripItem");
    GameObject* go = pool.top();
    pool.pop();
    go->SetActive(true);
    return go;
  }
  void ReturnObject(Transform& cell) override {
    cell.GetGameObject().SetActive(false);
    cell.SetParent(&GetTransform(), false);
    pool.push(&cell.GetGameObject());
  }
  void ProvideData(Transform& cell, int index) override {
    auto* image = cell.Find("Thunbnail")->GetGameObject().GetComponent<engine::Image>();
    image->SetSprite(fmt::format("Sprite/scene_0{}", index % 3));
    pictures.push_back(image->Sprite());
  }
};
QM_REGISTER_COMPONENT(StripPanel);

TEST_F(LoopScrollRectTest, MatchStripFillsFromItsPanelsAwakeAndScrollsOnAfterASecond) {
  WriteAsset("UI/StripItem.json", R"({ "name": "Item", "components": [ { "type": "RectTransform", "sizeDelta": [300, 200] } ],
    "children": [ { "name": "Thunbnail", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                                                          { "type": "Image" } ] } ] })");
  WriteAsset("UI/StripPanel.json", R"({ "name": "MatchPanel", "components": [
      { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] }, { "type": "StripPanel" } ],
    "children": [ { "name": "ScrollRect", "components": [
        { "type": "RectTransform", "sizeDelta": [1000, 200] },
        { "type": "LoopScrollRect", "horizontalList": true, "totalCount": -1, "content": { "ref": "ScrollRect/Viewport/Content" },
          "viewport": { "ref": "ScrollRect/Viewport" } } ],
      "children": [ { "name": "Viewport", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                                                          { "type": "Image" } ],
                      "children": [ { "name": "Content", "components": [ { "type": "RectTransform" } ] } ] } ] } ] })");
  auto* canvas = MakeCanvas();
  GameObject* panelGo = engine::Instantiate("UI/StripPanel", &canvas->GetTransform());
  auto* panel = panelGo->GetComponent<StripPanel>();
  auto* list = panelGo->GetTransform().Find("ScrollRect")->GetGameObject().GetComponent<LoopScrollRect>();
  EXPECT_TRUE(list->Horizontal());
  EXPECT_EQ(list->EndItem(), 4);  // 1000 units of 300-wide cells
  EXPECT_EQ(panel->pictures.size(), 4u);
  EXPECT_EQ(panel->pictures[0], "Sprite/scene_00");
  EXPECT_EQ(panel->pictures[3], "Sprite/scene_00");
  Eng().GetClock().SetTimeScale(0.0f);  // the level being left may have stopped the clock
  Step(55);
  EXPECT_FALSE(list->IsScrollingToCell());
  Step(5 + 750);  // about 12.5 s of scrolling at 50 units per second: past two cells
  EXPECT_TRUE(list->IsScrollingToCell());
  EXPECT_EQ(list->FirstItem(), 2);
  // Item 4 showed the picture formatted with 1, item 5 with 2.
  ASSERT_GE(panel->pictures.size(), 6u);
  EXPECT_EQ(panel->pictures[4], "Sprite/scene_01");
  EXPECT_EQ(panel->pictures[5], "Sprite/scene_02");
  // Cells that scrolled out went back to the panel, inactive.
  ASSERT_FALSE(panel->pool.empty());
  EXPECT_FALSE(panel->pool.top()->ActiveSelf());
  EXPECT_EQ(panel->pool.top()->Parent(), panelGo);
}

}  // namespace
}  // namespace qmtest
