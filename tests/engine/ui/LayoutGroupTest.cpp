// Layout groups and the content size fitter, as the store and task lists use them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "UITestSupport.h"

namespace qmtest {
namespace {

using engine::Rect;
using engine::TextAnchor;

// Builds small panels of boxes, lets a layout component arrange them, and compares the resulting
// world rectangles with sums worked out by hand. A test creates its boxes, adds and sets up the
// group, runs a layout pass, and only then reads rectangles, since those hold the arranged places
// only after the pass. World y grows upward, so a child's top edge is y + height and later rows
// have smaller values. The last test measures order instead of geometry: recorder components
// append their tags to one shared list, which has to be emptied before each pass that is compared.
class LayoutGroupTest : public UITest {
 protected:
  // A 400 x 600 panel at (100, 100)-(500, 700) with `n` children of `size`.
  engine::RectTransform* Panel(int n, engine::Vector2 size) {
    auto* canvas = MakeCanvas();
    auto* panel = MakeBox(*canvas, "Panel", {300, 400}, {400, 600});
    for (int i = 0; i < n; ++i) MakeBox(*panel, "Row" + std::to_string(i), {0, 0}, size);
    return panel;
  }
  // The index counts every child, including inactive ones and those that ignore layout, so it does
  // not shift when a row drops out of the arrangement.
  Rect ChildRect(engine::RectTransform& panel, int i) {
    return panel.GetGameObject().Children()[static_cast<size_t>(i)]->GetComponent<engine::RectTransform>()->WorldRect();
  }
  void Layout() { engine::UIModule::Get().UpdateLayout(); }
};

TEST_F(LayoutGroupTest, VerticalGroupStacksFromTheTopWithPaddingSpacingAndAlignment) {
  auto* panel = Panel(3, {200, 80});
  auto* group = panel->GetGameObject().AddComponent<engine::VerticalLayoutGroup>();
  // The order is left, right, top, bottom, as the expected numbers show: 400 - 10 - 20 leaves 370
  // across and 600 - 30 - 40 leaves 530 down.
  group->SetPadding({10, 20, 30, 40});
  group->SetSpacing(5);
  // Rows keep their own 200 x 80, on which the expected positions rest.
  group->SetChildControlSize(false, false);
  struct Case {
    TextAnchor align;
    float x, firstTop;
  };
  // The three rows need 3 * 80 + 2 * 5 = 250 of the 530 units. MiddleRight therefore moves the
  // first top down by half the spare 280, to 530, and LowerLeft puts it 250 above the bottom
  // padding, at 390.
  const Case cases[] = {
      {TextAnchor::UpperLeft, 110, 700 - 30},
      {TextAnchor::UpperCenter, 110 + (370 - 200) * 0.5f, 700 - 30},
      {TextAnchor::MiddleRight, 110 + 170, 700 - 30 - (530 - 250) * 0.5f},
      {TextAnchor::LowerLeft, 110, 100 + 40 + 250},
  };
  for (const Case& c : cases) {
    group->SetChildAlignment(c.align);
    Layout();
    SCOPED_TRACE(static_cast<int>(c.align));
    for (int i = 0; i < 3; ++i) {
      Rect r = ChildRect(*panel, i);
      EXPECT_NEAR(r.x, c.x, 1e-3f);
      // Each row starts 85 below the one before: 80 of height plus 5 of spacing.
      EXPECT_NEAR(r.y + r.height, c.firstTop - 85.0f * static_cast<float>(i), 1e-3f);
      EXPECT_NEAR(r.height, 80, 1e-3f);
    }
  }
  EXPECT_NEAR(group->PreferredSize(1), 30 + 40 + 3 * 80 + 2 * 5, 1e-3f);
  // Inactive rows and rows that ignore layout take no place.
  panel->GetGameObject().Children()[0]->SetActive(false);
  panel->GetGameObject().Children()[1]->AddComponent<engine::LayoutElement>()->SetIgnoreLayout(true);
  // The loop above ended on LowerLeft. Aligned to the top again, the one row still counted must
  // have its top at 700 - 30 = 670.
  group->SetChildAlignment(TextAnchor::UpperLeft);
  Layout();
  EXPECT_NEAR(ChildRect(*panel, 2).y + 80, 670, 1e-3f);
}

TEST_F(LayoutGroupTest, HorizontalGroupSharesLeftoverSpaceByFlexibleSize) {
  auto* panel = Panel(3, {50, 50});
  auto* group = panel->GetGameObject().AddComponent<engine::HorizontalLayoutGroup>();
  group->SetSpacing(10);
  group->SetChildControlSize(true, true);
  // With width expansion off, only the child with a flexible width takes the spare 400 - 3 * 50 -
  // 2 * 10 = 230.
  group->SetChildForceExpand(false, true);
  for (auto& row : panel->GetGameObject().Children()) row->AddComponent<engine::LayoutElement>()->SetPreferredSize(50, 50);
  panel->GetGameObject().Children()[1]->GetComponent<engine::LayoutElement>()->SetFlexibleSize(1, -1);
  Layout();
  // 400 wide: 50 + 10 + (50 + 230) + 10 + 50; rows forced to the full 600 height.
  EXPECT_NEAR(ChildRect(*panel, 0).x, 100, 1e-3f);
  EXPECT_NEAR(ChildRect(*panel, 1).width, 280, 1e-3f);
  EXPECT_NEAR(ChildRect(*panel, 2).x, 450, 1e-3f);
  EXPECT_NEAR(ChildRect(*panel, 2).height, 600, 1e-3f);
  group->SetChildForceExpand(true, true);
  Layout();
  // Expansion now gives every child a share. The middle one already had a flexible width of 1, so
  // all three are equal and each gets a third of the 230.
  EXPECT_NEAR(ChildRect(*panel, 0).width, 50 + 230 / 3.0f, 1e-2f);
}

TEST_F(LayoutGroupTest, GridFillsRowsAndFixedColumnsWrap) {
  auto* panel = Panel(5, {10, 10});
  auto* grid = panel->GetGameObject().AddComponent<engine::GridLayoutGroup>();
  grid->SetCellSize({120, 100});
  grid->SetSpacing({20, 10});
  Layout();
  // 400 wide fits three 120-wide cells with 20 between: rows of three.
  EXPECT_NEAR(ChildRect(*panel, 2).x, 100 + 280, 1e-3f);
  EXPECT_NEAR(ChildRect(*panel, 3).x, 100, 1e-3f);
  // The fourth child opens the second row, one cell plus one gap (100 + 10) below the panel's top.
  EXPECT_NEAR(ChildRect(*panel, 3).y + 100, 700 - 110, 1e-3f);
  grid->SetConstraint(engine::GridConstraint::FixedColumnCount, 2);
  grid->SetChildAlignment(TextAnchor::UpperCenter);
  Layout();
  // Two columns take 2 * 120 + 20 = 260, so centring leaves 70 on each side.
  EXPECT_NEAR(ChildRect(*panel, 0).x, 100 + (400 - 260) * 0.5f, 1e-3f);
  // Five children in two columns make three rows, and the last child stands alone in the third,
  // two steps of 110 down.
  EXPECT_NEAR(ChildRect(*panel, 4).y + 100, 700 - 220, 1e-3f);
  EXPECT_NEAR(grid->PreferredSize(1), 3 * 100 + 2 * 10, 1e-3f);
}

TEST_F(LayoutGroupTest, GridShapesFromExtremeValuesStayDefined) {
  // Each once overflowed: a row count near INT_MAX added to the child count, a cell a
  // hair wide turned into an int.
  struct Case {
    engine::GridConstraint constraint;
    int count;
    engine::Vector2 cell;
  };
  for (const Case& c : {Case{engine::GridConstraint::FixedRowCount, 2147483647, {50, 50}},
                        Case{engine::GridConstraint::FixedColumnCount, 2147483647, {50, 50}},
                        Case{engine::GridConstraint::Flexible, 1, {1e-30f, 1e-30f}}}) {
    auto* panel = Panel(5, {10, 10});
    auto* grid = panel->GetGameObject().AddComponent<engine::GridLayoutGroup>();
    grid->SetCellSize(c.cell);
    // Without spacing the tiny cell alone decides how many columns fit: 400 / 1e-30 is far beyond
    // what an int can hold.
    grid->SetSpacing({0, 0});
    grid->SetConstraint(c.constraint, c.count);
    Layout();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(std::isfinite(ChildRect(*panel, i).x)) << static_cast<int>(c.constraint);
    EXPECT_TRUE(std::isfinite(grid->PreferredSize(0)));
    EXPECT_TRUE(std::isfinite(grid->PreferredSize(1)));
  }
}

TEST_F(LayoutGroupTest, ContentSizeFitterGrowsAListWithItsRows) {
  auto* canvas = MakeCanvas();
  auto* content = MakeBox(*canvas, "Content", {0, 0}, {300, 10});
  // Anchor and pivot both sit at the top-left, so a change of height moves only the bottom edge.
  content->SetAnchors({0, 1}, {0, 1});
  content->SetPivot({0, 1});
  content->SetAnchoredPosition({50, -50});
  auto* group = content->GetGameObject().AddComponent<engine::VerticalLayoutGroup>();
  group->SetSpacing(10);
  group->SetChildControlSize(true, false);
  group->SetChildForceExpand(true, false);
  content->GetGameObject().AddComponent<engine::ContentSizeFitter>()->SetFit(engine::FitMode::Unconstrained,
                                                                             engine::FitMode::PreferredSize);
  for (int i = 0; i < 4; ++i) MakeBox(*content, "Task" + std::to_string(i), {0, 0}, {10, 120});
  Step(1);
  Rect r = content->WorldRect();
  EXPECT_NEAR(r.height, 4 * 120 + 3 * 10, 1e-3f);
  EXPECT_NEAR(r.y + r.height, 1080 - 50, 1e-3f);  // grows downward from its top-left pivot
  // The rows were made 10 wide; the group controls and expands their width, so they fill the
  // content's 300.
  EXPECT_NEAR(ChildRect(*content, 3).width, 300, 1e-3f);
  MakeBox(*content, "Task4", {0, 0}, {10, 120});
  Step(1);
  EXPECT_NEAR(content->WorldRect().height, 5 * 120 + 4 * 10, 1e-3f);
}


std::vector<std::string> g_Applied;

// A layout controller that records when it is applied; `then` runs once, after the first.
class AppliedRecorder final : public engine::Component, public engine::ILayoutController {
 public:
  int LayoutPriority() const override { return priority; }
  // The tag is recorded before the callback runs, so a controller added by the callback can only
  // appear after this entry.
  void ApplyLayout() override {
    g_Applied.push_back(tag);
    if (auto f = std::move(then)) f();
  }
  int priority = 0;
  std::string tag;
  std::function<void()> then;
};

TEST_F(LayoutGroupTest, ControllersRunByPriorityInComponentOrderBeforeTheChildren) {
  // On each object the priority-0 controllers first, then the priority-1 ones, each in
  // component order, switched-off ones left out; then the children. Also when a controller
  // adds another mid-walk, and when an object has more later controllers than usual.
  g_Applied.clear();
  auto* panel = Panel(1, {10, 10});
  engine::GameObject& go = panel->GetGameObject();
  auto add = [](engine::GameObject& on, int priority, std::string tag) {
    auto* r = on.AddComponent<AppliedRecorder>();
    r->priority = priority;
    r->tag = std::move(tag);
    return r;
  };
  add(go, 1, "A1");
  add(go, 0, "B0");
  add(go, 1, "C1")->SetEnabled(false);
  // E1 joins while the priority-0 controllers are still running, and must get its turn in this
  // same pass, behind A1, which was added earlier.
  add(go, 0, "D0")->then = [&] { add(go, 1, "E1"); };
  // Despite its priority of 0, F0 comes after A1 and E1: priority orders controllers within one
  // object, and a parent finishes before its children.
  add(*go.Children()[0], 0, "F0");
  engine::GameObject* many = &engine::RectTransform::Create("Many", &panel->GetTransform())->GetGameObject();
  std::vector<std::string> manyOrder{"M0"};
  for (int i = 0; i < 10; ++i) {
    add(*many, 1, "M1." + std::to_string(i));
    manyOrder.push_back("M1." + std::to_string(i));
  }
  // Added last but expected first, which shows that priority outranks component order.
  add(*many, 0, "M0");
  std::vector<std::string> expected{"B0", "D0", "A1", "E1", "F0"};
  expected.insert(expected.end(), manyOrder.begin(), manyOrder.end());
  Layout();
  EXPECT_EQ(g_Applied, expected) << "the frame a controller is added";
  g_Applied.clear();
  // E1 is now present from the start. If D0's callback ran again, a second E1 would show up in the
  // list.
  Layout();
  EXPECT_EQ(g_Applied, expected) << "the next frame";
}

}  // namespace
}  // namespace qmtest
