// Pointer events: who is hit, what bubbles, clicks, drags and several fingers at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIModule.h"
#include "UITestSupport.h"

namespace qmtest {
namespace {

using engine::PointerPhase;
using ::testing::ElementsAre;

class PointerRoutingTest : public UITest {};

TEST_F(PointerRoutingTest, TopMostWidgetIsHitAndGroupsBlockOrPassRays) {
  auto* canvas = MakeCanvas();
  auto* back = MakeBox(*canvas, "Back", {500, 500}, {400, 400});
  auto* front = MakeBox(*canvas, "Front", {500, 500}, {200, 200});  // later sibling: on top
  auto* child = MakeBox(*back, "Child", {300, 300}, {100, 100});    // on top of Back, under Front
  auto& ui = engine::UIModule::Get();
  struct Case {
    const char* what;
    engine::Vector2 at;
    engine::GameObject* expected;
  };
  auto check = [&](std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(ui.Raycast(Px(c.at.x, c.at.y)), c.expected) << c.what;
  };
  check({{"overlap goes to the later sibling", {500, 500}, &front->GetGameObject()},
         {"outside Front, inside Back", {350, 650}, &back->GetGameObject()},
         {"a child lies over its parent", {640, 640}, &child->GetGameObject()},
         {"nothing there", {1500, 900}, nullptr}});

  // A group that does not block rays lets them through to what lies beneath.
  auto* group = front->GetGameObject().AddComponent<engine::CanvasGroup>();
  group->SetBlocksRaycasts(false);
  check({{"Front passes rays", {500, 500}, &back->GetGameObject()}});
  group->SetBlocksRaycasts(true);
  group->SetAlpha(0.0f);  // invisible but still blocking
  check({{"an invisible group still blocks", {500, 500}, &front->GetGameObject()}});

  // Graphics that do not take rays, and inactive objects, are not hit.
  front->GetGameObject().GetComponent<engine::Image>()->SetRaycastTarget(false);
  child->GetGameObject().SetActive(false);
  check({{"no ray target on Front", {500, 500}, &back->GetGameObject()},
         {"inactive child", {640, 640}, &back->GetGameObject()}});

  // A canvas with a higher sort order is tested first, whatever the creation order.
  auto* overlay = MakeCanvas("Overlay", 5);
  auto* cover = MakeBox(*overlay, "Cover", {500, 500}, {50, 50});
  canvas->SetSortOrder(10);
  check({{"higher sort order wins", {500, 500}, &back->GetGameObject()}});
  canvas->SetSortOrder(0);
  check({{"lower sort order loses", {500, 500}, &cover->GetGameObject()}});
}

TEST_F(PointerRoutingTest, ClickNeedsDownAndUpOnTheSameWidget) {
  auto* canvas = MakeCanvas();
  auto* a = MakeBox(*canvas, "A", {200, 200}, {100, 100});
  auto* b = MakeBox(*canvas, "B", {600, 200}, {100, 100});
  Record(*a)->withDrag = false;
  Record(*b);
  auto* label = MakeBox(*a, "Label", {50, 50}, {40, 40});  // a child without handlers: events bubble to A
  (void)label;
  In().SetScreenSize({1920, 1080});
  engine::UIModule::Get().SetDragThreshold(1000.0f);  // keep drags out of this test

  Touch(0, PointerPhase::Down, Px(200, 200));
  Touch(0, PointerPhase::Up, Px(200, 200));
  EXPECT_THAT(m_Log, ElementsAre("A:enter#0", "A:down#0", "A:up#0", "A:click#0", "A:exit#0"));
  m_Log.clear();

  // Down on A, slide onto B, release there: A hears its up but nobody clicks.
  Touch(0, PointerPhase::Down, Px(200, 200));
  Touch(0, PointerPhase::Move, Px(600, 200));
  Touch(0, PointerPhase::Up, Px(600, 200));
  EXPECT_THAT(m_Log, ElementsAre("A:enter#0", "A:down#0", "A:exit#0", "B:enter#0", "A:up#0", "B:exit#0"));
  m_Log.clear();

  // The mouse keeps hovering after a click; a press on the child bubbles up to A.
  In().InjectMouseButton(0, true, Px(200, 200));
  Step(1);
  In().InjectMouseButton(0, false, Px(200, 200));
  Step(1);
  EXPECT_THAT(m_Log, ElementsAre("A:enter", "A:down", "A:up", "A:click"));
}

TEST_F(PointerRoutingTest, RestingMouseEntersWhatOpensUnderIt) {
  auto* canvas = MakeCanvas();
  Record(*MakeBox(*canvas, "Back", {500, 500}, {400, 400}));
  In().InjectMouseMove(Px(500, 500));
  Step(1);
  Record(*MakeBox(*canvas, "Popup", {500, 500}, {100, 100}));  // opens on top, under the resting mouse
  Step(1);
  EXPECT_THAT(m_Log, ElementsAre("Back:enter", "Back:exit", "Popup:enter"));
  EXPECT_TRUE(engine::UIModule::Get().IsPointerOverUI(engine::PointerEvent::kMouse));
}

TEST_F(PointerRoutingTest, GroupsWithholdTheirWidgetsHoweverMadeUntilTurnedOnOrGone) {
  // Buttons ask their groups every frame, which is answered at once while no group anywhere
  // withholds: every way a group comes to withhold (data, a copy, code) must count.
  WriteAsset("UI/Locked.json", R"({"name":"Locked","components":[{"type":"RectTransform"},{"type":"CanvasGroup","interactable":false}],
    "children":[{"name":"Btn","components":[{"type":"RectTransform"},{"type":"Image"},{"type":"Button"}]}]})");
  auto* canvas = MakeCanvas();
  auto buttonOf = [](engine::GameObject* panel) {
    return panel->GetTransform().Find("Btn")->GetGameObject().GetComponent<engine::Button>();
  };
  engine::GameObject* loaded = engine::Instantiate("UI/Locked", &canvas->GetTransform());
  ASSERT_NE(loaded, nullptr);
  engine::GameObject* copy = engine::Instantiate(*loaded, &canvas->GetTransform());
  auto* free = MakeBox(*canvas, "Free", {100, 100}, {50, 50})->GetGameObject().AddComponent<engine::Button>();
  EXPECT_FALSE(buttonOf(loaded)->IsInteractable());
  EXPECT_FALSE(buttonOf(copy)->IsInteractable());
  EXPECT_TRUE(free->IsInteractable());
  loaded->GetComponent<engine::CanvasGroup>()->SetEnabled(false);
  EXPECT_TRUE(buttonOf(loaded)->IsInteractable());
  engine::Object::Destroy(loaded);
  Step(1);
  EXPECT_FALSE(buttonOf(copy)->IsInteractable());  // the copy's group still withholds
  copy->GetComponent<engine::CanvasGroup>()->SetInteractable(true);
  EXPECT_TRUE(buttonOf(copy)->IsInteractable());
  auto* group = free->GetGameObject().AddComponent<engine::CanvasGroup>();
  group->SetInteractable(false);
  group->SetInteractable(false);
  EXPECT_FALSE(free->IsInteractable());
  EXPECT_TRUE(buttonOf(copy)->IsInteractable());
  copy->GetComponent<engine::CanvasGroup>()->SetInteractable(false);
  engine::Object::Destroy(group);
  Step(1);
  EXPECT_TRUE(free->IsInteractable());
  EXPECT_FALSE(buttonOf(copy)->IsInteractable());  // one gone, the other still counts
}

TEST_F(PointerRoutingTest, ButtonRunsItsHandlersOnlyWhenInteractable) {
  auto* canvas = MakeCanvas();
  auto* rt = MakeBox(*canvas, "Play", {300, 300}, {200, 100});
  auto* button = rt->GetGameObject().AddComponent<engine::Button>();
  int clicks = 0;
  auto token = button->OnClick().AddListener([&] { ++clicks; });
  auto tap = [&] {
    Touch(3, PointerPhase::Down, Px(300, 300));
    Touch(3, PointerPhase::Up, Px(300, 300));
  };
  tap();
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(false);
  tap();
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(true);
  auto* group = rt->GetGameObject().AddComponent<engine::CanvasGroup>();
  group->SetInteractable(false);
  tap();
  EXPECT_EQ(clicks, 1);
  group->SetInteractable(true);
  EXPECT_TRUE(button->OnClick().RemoveListener(token));
  tap();
  EXPECT_EQ(clicks, 1);
  // The pressed look goes to the target graphic, and follows a swap of the target.
  auto* image = rt->GetGameObject().GetComponent<engine::Image>();
  button->SetFadeDuration(0.0f);
  Touch(4, PointerPhase::Down, Px(300, 300));
  EXPECT_LT(image->StateTint().r, 1.0f);
  auto* other = MakeBox(*rt, "Other", {0, 0}, {10, 10})->GetGameObject().GetComponent<engine::Image>();
  button->SetTargetGraphic(other);
  EXPECT_EQ(image->StateTint(), engine::Color::White());
  EXPECT_LT(other->StateTint().r, 1.0f);
  Touch(4, PointerPhase::Up, Px(300, 300));
}

TEST_F(PointerRoutingTest, DragStartsPastTheThresholdAndReportsPositions) {
  auto* canvas = MakeCanvas();
  auto* knob = MakeBox(*canvas, "Knob", {500, 500}, {200, 200});
  Record(*knob);
  engine::UIModule::Get().SetDragThreshold(10.0f);
  Touch(1, PointerPhase::Down, Px(500, 500));
  Touch(1, PointerPhase::Move, Px(505, 500));  // under the threshold: no drag yet
  Touch(1, PointerPhase::Move, Px(530, 500));
  Touch(1, PointerPhase::Move, Px(900, 500));  // outside the widget: the drag goes on
  Touch(1, PointerPhase::Up, Px(900, 500));
  EXPECT_THAT(m_Log, ElementsAre("Knob:enter#1", "Knob:down#1", "Knob:begindrag@530,580#1", "Knob:drag@530,580#1",
                                 "Knob:exit#1", "Knob:drag@900,580#1", "Knob:up#1", "Knob:enddrag@900,580#1"));
}

class DeltaProbe final : public engine::Component, public engine::IDragHandler, public engine::IPointerDownHandler {
 public:
  std::vector<engine::Vector2> deltas;
  engine::Vector2 press;
  void OnPointerDown(engine::PointerEventData&) override {}
  void OnDrag(engine::PointerEventData& e) override {
    deltas.push_back(e.delta);
    press = e.pressPosition;
  }
};

TEST_F(PointerRoutingTest, TwoFingersDragTwoWidgetsAtOnce) {
  auto* canvas = MakeCanvas();
  auto* left = MakeBox(*canvas, "Left", {300, 300}, {300, 300});
  auto* right = MakeBox(*canvas, "Right", {1500, 300}, {300, 300});
  auto* lp = left->GetGameObject().AddComponent<DeltaProbe>();
  auto* rp = right->GetGameObject().AddComponent<DeltaProbe>();
  // Both fingers go down, then move in the same frames, interleaved.
  In().InjectTouch(0, PointerPhase::Down, Px(300, 300));
  In().InjectTouch(1, PointerPhase::Down, Px(1500, 300));
  Step(1);
  for (int i = 1; i <= 3; ++i) {
    In().InjectTouch(0, PointerPhase::Move, Px(300 + 5.0f * i, 300));
    In().InjectTouch(1, PointerPhase::Move, Px(1500, 300 + 30.0f * i));
    Step(1);
  }
  In().InjectTouch(0, PointerPhase::Up, Px(315, 300));
  In().InjectTouch(1, PointerPhase::Up, Px(1500, 390));
  Step(1);
  // Left starts dragging at its second move (10 px from the press), Right at its first.
  ASSERT_EQ(lp->deltas.size(), 2u);
  ASSERT_EQ(rp->deltas.size(), 3u);
  for (auto d : lp->deltas) EXPECT_EQ(d, engine::Vector2(5, 0));
  for (auto d : rp->deltas) EXPECT_EQ(d, engine::Vector2(0, -30));  // window y runs down
  EXPECT_EQ(lp->press, Px(300, 300));
  EXPECT_EQ(rp->press, Px(1500, 300));
}

TEST_F(PointerRoutingTest, DragTakenOverByAnAncestorEndsTheButtonsPress) {
  auto* canvas = MakeCanvas();
  auto* list = MakeBox(*canvas, "List", {500, 500}, {600, 600});
  auto* row = MakeBox(*list, "Row", {300, 300}, {500, 100});
  Record(*list);
  auto* button = row->GetGameObject().AddComponent<engine::Button>();
  int clicks = 0;
  button->OnClick().AddListener([&] { ++clicks; });
  Touch(0, PointerPhase::Down, Px(500, 500));
  Touch(0, PointerPhase::Move, Px(500, 560));
  Touch(0, PointerPhase::Up, Px(500, 500));
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_THAT(m_Log, ElementsAre("List:enter#0", "List:begindrag@500,520#0", "List:drag@500,520#0", "List:enddrag@500,580#0",
                                 "List:exit#0"));
}

}  // namespace
}  // namespace qmtest

namespace qmtest {
namespace {

// What an on-screen stick does with the events: input = (finger - stick centre) in
// canvas units over the radius, through the canvas scale factor.
class StickProbe final : public engine::Component,
                         public engine::IPointerDownHandler,
                         public engine::IDragHandler,
                         public engine::IPointerUpHandler {
 public:
  engine::Vector2 input;
  std::vector<std::string> log;
  void Read(const engine::PointerEventData& e) {
    auto* rt = GetComponent<engine::RectTransform>();
    engine::Canvas* canvas = rt->GetCanvas();
    engine::Vector2 centre = rt->ScreenPosition();
    engine::Vector2 d = canvas->ScreenDeltaToCanvas(e.position - centre);
    float radius = rt->SizeDelta().x * 0.5f;
    input = engine::Vector2::ClampMagnitude(d / radius, 1.0f);
  }
  void OnPointerDown(engine::PointerEventData& e) override {
    Read(e);
    log.push_back("down");
  }
  void OnDrag(engine::PointerEventData& e) override {
    Read(e);
    log.push_back("drag");
  }
  void OnPointerUp(engine::PointerEventData&) override {
    input = {0, 0};
    log.push_back("up");
  }
};

TEST_F(PointerRoutingTest, StickReadsItsInputInCanvasUnitsAtAnyWindowSize) {
  struct Case {
    engine::Vector2 screen;
  };
  for (Case c : {Case{{1920, 1080}}, Case{{960, 540}}, Case{{2400, 1080}}}) {
    In().SetScreenSize(c.screen);
    auto* canvas = MakeCanvas("Canvas" + std::to_string(static_cast<int>(c.screen.x)));
    auto* field = MakeBox(*canvas, "Stick", {300, 300}, {200, 200});
    auto* stick = field->GetGameObject().AddComponent<StickProbe>();
    const float k = canvas->ScaleFactor();
    const engine::Vector2 centre = field->ScreenPosition();
    // Half a radius right and up (window y runs down), then far out to the left.
    Touch(2, PointerPhase::Down, centre + engine::Vector2{50 * k, -50 * k});
    EXPECT_NEAR(stick->input.x, 0.5f, 1e-4f) << c.screen.x;
    EXPECT_NEAR(stick->input.y, 0.5f, 1e-4f) << c.screen.x;
    Touch(2, PointerPhase::Move, centre + engine::Vector2{-400 * k, 0});
    EXPECT_NEAR(stick->input.x, -1.0f, 1e-4f);
    Touch(2, PointerPhase::Up, centre);
    EXPECT_EQ(stick->input, engine::Vector2(0, 0));
    EXPECT_THAT(stick->log, ElementsAre("down", "drag", "up"));
    engine::Object::Destroy(&canvas->GetGameObject());
    Step(1);
  }
}

}  // namespace
}  // namespace qmtest
