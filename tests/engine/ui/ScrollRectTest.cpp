// The plain scroll view: following the finger, gliding, edges, positions and the wheel.
#include <gtest/gtest.h>

#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIModule.h"
#include "UITestSupport.h"

namespace qmtest {
namespace {

using engine::MovementType;
using engine::PointerPhase;

class ScrollRectTest : public UITest {
 protected:
  // A 400 x 300 viewport at canvas (300..700, 300..600) over a 400 x 1000 content pinned to its top.
  void SetUp() override {
    UITest::SetUp();
    auto* canvas = MakeCanvas();
    view = MakeBox(*canvas, "View", {500, 450}, {400, 300});
    content = engine::RectTransform::Create("Content", &view->GetTransform());
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 1000});
    scroll = view->GetGameObject().AddComponent<engine::ScrollRect>();
    scroll->SetContent(content);
  }
  // Drags from canvas (500, 450) by `dy` canvas units (up positive) in steps of 20.
  void Drag(float dy, bool release = true) {
    Touch(0, PointerPhase::Down, Px(500, 450));
    const int steps = static_cast<int>(std::fabs(dy) / 20);
    for (int i = 1; i <= steps; ++i) Touch(0, PointerPhase::Move, Px(500, 450 + (dy > 0 ? 20.0f : -20.0f) * static_cast<float>(i)));
    if (release) Touch(0, PointerPhase::Up, Px(500, 450 + dy));
  }
  float Y() const { return content->AnchoredPosition().y; }

  engine::RectTransform* view = nullptr;
  engine::RectTransform* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
};

TEST_F(ScrollRectTest, FollowsTheFingerThenGlidesAndSlowsDown) {
  scroll->SetMovementType(MovementType::Unrestricted);
  Drag(200, false);
  EXPECT_NEAR(Y(), 200, 1e-3f);
  Touch(0, PointerPhase::Up, Px(500, 650));
  const float released = Y();
  ASSERT_GT(scroll->Velocity().y, 100.0f);
  Step(30);
  const float halfSecond = Y();
  Step(30);
  EXPECT_GT(halfSecond, released);
  EXPECT_LT(Y() - halfSecond, halfSecond - released);  // slowing down
  Step(600);
  EXPECT_EQ(scroll->Velocity(), engine::Vector2(0, 0));
  // The viewport clips the content: the scroll view added its mask.
  EXPECT_NE(view->GetGameObject().GetComponent<engine::RectMask2D>(), nullptr);
}

TEST_F(ScrollRectTest, EdgesPullBackWhenElasticAndHoldWhenClamped) {
  struct Case {
    MovementType type;
    float drag;
    float during;  // how far the content is while held past its top
  };
  for (Case c : {Case{MovementType::Elastic, -200, -200}, Case{MovementType::Clamped, -200, 0}}) {
    content->SetAnchoredPosition({0, 0});
    scroll->StopMovement();
    scroll->SetMovementType(c.type);
    Drag(c.drag, false);
    if (c.type == MovementType::Elastic) {
      EXPECT_LT(Y(), 0.0f);         // pulled past the top...
      EXPECT_GT(Y(), c.during);     // ...but less than the finger moved
    } else {
      EXPECT_NEAR(Y(), 0.0f, 1e-3f);
    }
    Touch(0, PointerPhase::Up, Px(500, 250));
    Step(90);
    EXPECT_NEAR(Y(), 0.0f, 0.5f) << static_cast<int>(c.type);
  }
  // The bottom edge holds too: 1000 of content in a 300 view scrolls at most 700.
  scroll->SetMovementType(MovementType::Clamped);
  Drag(900);
  Step(120);
  EXPECT_NEAR(Y(), 700, 0.5f);
}

TEST_F(ScrollRectTest, NormalizedPositionRunsFromBottomToTopAndTheWheelScrolls) {
  scroll->SetNormalizedPosition(1, 1.0f);
  EXPECT_NEAR(Y(), 0, 1e-3f);  // 1: the top of the content in view
  scroll->SetNormalizedPosition(1, 0.0f);
  EXPECT_NEAR(Y(), 700, 1e-3f);
  scroll->SetNormalizedPosition(1, 0.5f);
  EXPECT_NEAR(scroll->NormalizedPosition(1), 0.5f, 1e-4f);
  // One wheel step toward the user moves the content up by the sensitivity.
  scroll->SetScrollSensitivity(40);
  In().InjectMouseMove(Px(500, 450));
  In().InjectScroll(-1);
  Step(1);
  EXPECT_NEAR(Y(), 390, 0.5f);
  // Not over the view: nothing.
  In().InjectMouseMove(Px(1500, 450));
  In().InjectScroll(-1);
  Step(1);
  EXPECT_NEAR(Y(), 390, 0.5f);
}

}  // namespace
}  // namespace qmtest
