// The slider and the switch: values clamp and snap, pointer presses and drags set the
// slider along its track, the keyboard and pad change a focused slider and flip a focused
// switch, and a switched-off widget ignores all of it.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UITestSupport.h"

namespace {

class SliderToggleTest : public qmtest::UITest {
 protected:
  // A screen with a slider (track 800 wide from x 560 to 1360 at y 700), a switch below it
  // and a button below that.
  void SetUp() override {
    qmtest::UITest::SetUp();
    engine::Canvas* canvas = MakeCanvas();
    auto* root = MakeBox(*canvas, "Root", {960, 540}, {1920, 1080}, false);
    auto* track = MakeBox(*root, "Track", {960, 700}, {800, 60});
    track->GetGameObject().AddComponent<engine::Button>();
    m_Slider = track->GetGameObject().AddComponent<engine::Slider>();
    auto* fill = engine::RectTransform::Create("Fill", &track->GetTransform());
    fill->SetAnchors({0, 0}, {1, 1});
    fill->SetSizeDelta({0, 0});
    m_Slider->SetFill(fill);
    m_Slider->OnValueChanged().AddListener([this] { m_Changes.push_back(m_Slider->Value()); });

    auto* sw = MakeBox(*root, "Switch", {960, 500}, {200, 90});
    sw->GetGameObject().AddComponent<engine::Button>();
    m_Toggle = sw->GetGameObject().AddComponent<engine::Toggle>();
    auto* knob = engine::RectTransform::Create("Knob", &sw->GetTransform());
    knob->SetAnchors({0, 0.5f}, {0, 0.5f});
    knob->SetAnchoredPosition({6, 0});
    knob->SetSizeDelta({80, 80});
    m_Toggle->SetKnob(knob);
    m_Toggle->OnValueChanged().AddListener([this] { m_Flips.push_back(m_Toggle->IsOn()); });

    auto* ok = MakeBox(*root, "Ok", {960, 300}, {300, 100});
    ok->GetGameObject().AddComponent<engine::Button>();
    m_Nav = root->GetGameObject().AddComponent<engine::FocusNavigator>();
    Step(1);
  }
  void Press(engine::Key k) {
    In().InjectKey(k, true);
    Step(1);
    In().InjectKey(k, false);
    Step(1);
  }
  void Click(engine::Vector2 at) {
    In().InjectMouseButton(0, true, Px(at.x, at.y));
    Step(1);
    In().InjectMouseButton(0, false, Px(at.x, at.y));
    Step(1);
  }
  std::string FocusName() { return m_Nav->Focused() ? m_Nav->Focused()->Name() : "none"; }

  engine::Slider* m_Slider = nullptr;
  engine::Toggle* m_Toggle = nullptr;
  engine::FocusNavigator* m_Nav = nullptr;
  std::vector<float> m_Changes;
  std::vector<bool> m_Flips;
};

TEST_F(SliderToggleTest, SliderClampsSnapsAndReportsOnlyRealChanges) {
  struct Case {
    float min, max, step, set, expected;
  };
  const Case cases[] = {
      {0, 1, 0, 0.37f, 0.37f},     // continuous
      {0, 1, 0, 1.5f, 1.0f},       // above the range
      {0, 1, 0, -2.0f, 0.0f},      // below it
      {50, 100, 5, 72.4f, 70.0f},  // snapped down to the step
      {50, 100, 5, 73.0f, 75.0f},  // and up
      {100, 150, 5, 149.0f, 150.0f},
      {0.25f, 3.0f, 0.25f, 3.1f, 3.0f},
      {0, 1, 0, std::numeric_limits<float>::quiet_NaN(), 0.0f},  // nonsense reads as the minimum
  };
  for (const Case& c : cases) {
    m_Slider->SetRange(c.min, c.max, c.step);
    m_Slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(m_Slider->Value(), c.expected) << c.min << ".." << c.max << " step " << c.step << " set " << c.set;
  }
  m_Slider->SetRange(0, 1);
  m_Slider->SetValue(0.5f);
  m_Changes.clear();
  m_Slider->SetValue(0.5f);               // the same value: no event
  m_Slider->SetValueWithoutNotify(0.2f);  // showing a stored value: no event
  EXPECT_TRUE(m_Changes.empty());
  EXPECT_FLOAT_EQ(m_Slider->Fill()->AnchorMax().x, 0.2f);  // but the fill follows
  m_Slider->SetValue(0.6f);
  EXPECT_EQ(m_Changes, std::vector<float>{0.6f});
}

TEST_F(SliderToggleTest, PointerPressAndDragSetTheValueAlongTheTrack) {
  m_Slider->SetRange(0, 100, 1);
  m_Slider->SetValue(50);
  m_Changes.clear();
  // A press a quarter along the track jumps there.
  In().InjectMouseButton(0, true, Px(560 + 200, 700));
  Step(1);
  EXPECT_FLOAT_EQ(m_Slider->Value(), 25);
  // Dragging follows the pointer, past the end too, without leaving the track's range.
  In().InjectMouseMove(Px(560 + 600, 705));
  Step(1);
  EXPECT_FLOAT_EQ(m_Slider->Value(), 75);
  In().InjectMouseMove(Px(1900, 720));
  Step(1);
  EXPECT_FLOAT_EQ(m_Slider->Value(), 100);
  In().InjectMouseButton(0, false, Px(1900, 720));
  Step(1);
  EXPECT_EQ(m_Changes, (std::vector<float>{25, 75, 100}));
  EXPECT_FLOAT_EQ(m_Slider->Fill()->AnchorMax().x, 1.0f);

  // A touch drags it the same way.
  Touch(0, engine::PointerPhase::Down, Px(560, 700));
  EXPECT_FLOAT_EQ(m_Slider->Value(), 0);
  Touch(0, engine::PointerPhase::Move, Px(560 + 80, 700));
  Touch(0, engine::PointerPhase::Up, Px(560 + 80, 700));
  EXPECT_FLOAT_EQ(m_Slider->Value(), 10);
}

TEST_F(SliderToggleTest, KeysChangeAFocusedSliderAndMoveOnUpAndDown) {
  m_Slider->SetRange(0, 1, 0.1f);
  m_Slider->SetValue(0.5f);
  Press(engine::Key::Down);  // the first press shows the focus, on the slider (top-left)
  ASSERT_EQ(FocusName(), "Track");
  ASSERT_NE(m_Nav->Frame(), nullptr);
  EXPECT_TRUE(m_Nav->Frame()->ActiveSelf());

  Press(engine::Key::Right);
  EXPECT_NEAR(m_Slider->Value(), 0.6f, 1e-5f);
  EXPECT_EQ(FocusName(), "Track");  // left and right stay on the slider
  for (int i = 0; i < 8; ++i) Press(engine::Key::Left);
  EXPECT_FLOAT_EQ(m_Slider->Value(), 0.0f);

  // A held d-pad direction repeats after the delay.
  In().InjectGamepadConnected(true);
  In().InjectGamepadButton(engine::GamepadButton::DPadRight, true);
  Step(1);
  EXPECT_NEAR(m_Slider->Value(), 0.1f, 1e-5f);
  In().InjectGamepadButton(engine::GamepadButton::DPadRight, false);
  In().InjectGamepadAxis(engine::GamepadAxis::LeftX, 1.0f);
  Step(1);
  const float afterTip = m_Slider->Value();
  EXPECT_NEAR(afterTip, 0.2f, 1e-5f);
  Step(40);  // 0.4 s delay then a step every 0.16 s at the fixture's frame time
  EXPECT_GT(m_Slider->Value(), afterTip + 0.05f);
  In().InjectGamepadAxis(engine::GamepadAxis::LeftX, 0.0f);
  Step(1);

  Press(engine::Key::Down);
  EXPECT_EQ(FocusName(), "Switch");
  Press(engine::Key::Down);
  EXPECT_EQ(FocusName(), "Ok");
}

TEST_F(SliderToggleTest, SwitchFlipsOnClickTapAndEnterAndShowsItByTheKnob) {
  ASSERT_TRUE(m_Toggle->IsOn());
  EXPECT_FLOAT_EQ(m_Toggle->Knob()->AnchorMin().x, 1.0f);  // on: at the right end
  EXPECT_FLOAT_EQ(m_Toggle->Knob()->AnchoredPosition().x, -6.0f);
  Click({960, 500});
  EXPECT_FALSE(m_Toggle->IsOn());
  EXPECT_FLOAT_EQ(m_Toggle->Knob()->AnchorMin().x, 0.0f);
  EXPECT_FLOAT_EQ(m_Toggle->Knob()->AnchoredPosition().x, 6.0f);
  Touch(0, engine::PointerPhase::Down, Px(960, 500));
  Touch(0, engine::PointerPhase::Up, Px(960, 500));
  EXPECT_TRUE(m_Toggle->IsOn());

  m_Nav->SetFocus(m_Toggle->GetComponent<engine::Button>());
  Press(engine::Key::Enter);
  EXPECT_FALSE(m_Toggle->IsOn());
  In().InjectGamepadConnected(true);
  In().InjectGamepadButton(engine::GamepadButton::South, true);
  Step(1);
  In().InjectGamepadButton(engine::GamepadButton::South, false);
  Step(1);
  EXPECT_TRUE(m_Toggle->IsOn());
  // Left and right on a switch move the focus as on any button (there is nothing beside it).
  Press(engine::Key::Right);
  EXPECT_EQ(FocusName(), "Switch");
  EXPECT_EQ(m_Flips, (std::vector<bool>{false, true, false, true}));

  m_Toggle->SetIsOnWithoutNotify(false);
  m_Toggle->SetIsOn(false);
  EXPECT_EQ(m_Flips.size(), 4u);  // neither showing a state nor setting the same one reports
}

TEST_F(SliderToggleTest, SwitchedOffWidgetsIgnorePointerAndKeys) {
  m_Slider->SetRange(0, 1, 0.1f);
  m_Slider->SetValue(0.5f);
  m_Nav->SetFocus(m_Slider->GetComponent<engine::Button>());
  m_Slider->GetComponent<engine::Button>()->SetInteractable(false);
  m_Toggle->GetComponent<engine::Button>()->SetInteractable(false);
  m_Changes.clear();
  Press(engine::Key::Right);
  Click({560 + 700, 700});
  Click({960, 500});
  EXPECT_FLOAT_EQ(m_Slider->Value(), 0.5f);
  EXPECT_TRUE(m_Toggle->IsOn());
  EXPECT_TRUE(m_Changes.empty());
  EXPECT_TRUE(m_Flips.empty());
}

}  // namespace
