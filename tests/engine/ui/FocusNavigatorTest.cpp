// Keyboard and pad focus over a screen's buttons: arrows move to the nearest button in
// that direction, Enter presses, Escape goes back, and only the screen opened last takes
// the keys.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/UITestSupport.h"

namespace {

class FocusNavigatorTest : public qmtest::UITest {
 protected:
  // A screen with a 2 x 2 grid of buttons and one wide button below them.
  engine::FocusNavigator* MakeScreen(const std::string& name, std::vector<std::string>* clicks) {
    engine::Canvas* canvas = MakeCanvas(name);
    auto* root = MakeBox(*canvas, name + "Root", {960, 540}, {1920, 1080}, false);
    const std::vector<std::pair<std::string, engine::Vector2>> spots = {
        {"TopLeft", {760, 700}}, {"TopRight", {1160, 700}}, {"MidLeft", {760, 500}}, {"MidRight", {1160, 500}}, {"Wide", {960, 300}}};
    for (auto& [btnName, at] : spots) {
      auto* box = MakeBox(*root, btnName, at, btnName == "Wide" ? engine::Vector2{700, 100} : engine::Vector2{300, 100});
      auto* b = box->GetGameObject().AddComponent<engine::Button>();
      b->OnClick().AddListener([clicks, n = name + "/" + btnName] { clicks->push_back(n); });
    }
    return root->GetGameObject().AddComponent<engine::FocusNavigator>();
  }
  void Press(engine::Key k) {
    In().InjectKey(k, true);
    Step(1);
    In().InjectKey(k, false);
    Step(1);
  }
  std::string FocusName(engine::FocusNavigator* nav) { return nav->Focused() ? nav->Focused()->Name() : "none"; }
};

TEST_F(FocusNavigatorTest, ArrowsWalkTheGridAndEnterPressesTheFocusedButton) {
  std::vector<std::string> clicks;
  auto* nav = MakeScreen("Menu", &clicks);
  Step(1);
  EXPECT_EQ(nav->Frame(), nullptr);  // no frame until a key is used
  Press(engine::Key::Down);          // the first press shows the focus on the top-left button
  EXPECT_EQ(FocusName(nav), "TopLeft");
  ASSERT_NE(nav->Frame(), nullptr);
  EXPECT_TRUE(nav->Frame()->ActiveSelf());

  const std::vector<std::pair<engine::Key, std::string>> walk = {
      {engine::Key::Right, "TopRight"}, {engine::Key::Right, "TopRight"},  // nothing further right
      {engine::Key::Down, "MidRight"},  {engine::Key::Down, "Wide"},
      {engine::Key::Up, "MidLeft"},     {engine::Key::Left, "MidLeft"}, {engine::Key::Up, "TopLeft"}};
  for (auto& [key, expected] : walk) {
    Press(key);
    EXPECT_EQ(FocusName(nav), expected);
  }
  Press(engine::Key::Enter);
  EXPECT_EQ(clicks, std::vector<std::string>{"Menu/TopLeft"});
}

TEST_F(FocusNavigatorTest, PadStickRepeatsAndEscapeOrEastGoesBack) {
  std::vector<std::string> clicks;
  auto* nav = MakeScreen("Menu", &clicks);
  int backs = 0;
  nav->OnBack().AddListener([&] { ++backs; });
  nav->SetFocus(nullptr);
  Step(1);
  In().InjectGamepadConnected(true);
  In().InjectGamepadButton(engine::GamepadButton::DPadRight, true);
  Step(1);
  EXPECT_EQ(FocusName(nav), "TopLeft");  // the first move shows the focus
  In().InjectGamepadButton(engine::GamepadButton::DPadRight, false);
  // Held stick: one step at once, then repeats after the delay.
  In().InjectGamepadAxis(engine::GamepadAxis::LeftY, -1.0f);
  Step(1);
  EXPECT_EQ(FocusName(nav), "MidLeft");
  Step(10);
  EXPECT_EQ(FocusName(nav), "MidLeft");
  Step(20);
  EXPECT_EQ(FocusName(nav), "Wide");
  In().InjectGamepadAxis(engine::GamepadAxis::LeftY, 0.0f);
  In().InjectGamepadButton(engine::GamepadButton::South, true);
  Step(1);
  EXPECT_EQ(clicks, std::vector<std::string>{"Menu/Wide"});
  In().InjectGamepadButton(engine::GamepadButton::East, true);
  Step(1);
  Press(engine::Key::Escape);
  EXPECT_EQ(backs, 2);
}

TEST_F(FocusNavigatorTest, OnlyTheScreenOpenedLastTakesTheKeysAndAGoneButtonHandsOnTheFocus) {
  std::vector<std::string> clicks;
  auto* menu = MakeScreen("Menu", &clicks);
  Step(1);
  auto* dialog = MakeScreen("Dialog", &clicks);
  Step(1);
  EXPECT_EQ(engine::FocusNavigator::Active(), dialog);
  Press(engine::Key::Enter);  // shows the dialog's focus
  Press(engine::Key::Enter);
  EXPECT_EQ(clicks, std::vector<std::string>{"Dialog/TopLeft"});
  EXPECT_EQ(menu->Focused(), nullptr);

  engine::Object::Destroy(&dialog->GetGameObject());
  Step(1);
  EXPECT_EQ(engine::FocusNavigator::Active(), menu);

  // A focused button that goes hands the focus to its nearest neighbour.
  menu->SetFocus(menu->Candidates()[1]);  // TopRight
  engine::Object::Destroy(&menu->Focused()->GetGameObject());
  Step(2);
  EXPECT_EQ(FocusName(menu), "MidRight");
  // Buttons that cannot be pressed are passed over.
  menu->Candidates()[0]->SetInteractable(false);  // TopLeft
  Press(engine::Key::Up);
  EXPECT_EQ(FocusName(menu), "MidRight");
}

}  // namespace
