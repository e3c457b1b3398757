// The controls screen: opened by its name, it lists every action's bindings; pressing an
// entry then a key binds it (the press that chose the entry is not taken), a taken key
// swaps and the screen says so, Backspace clears, Escape or a click leave a pad entry as
// it was, reset puts the defaults back, and every change reaches the bindings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "game/character/Controls.h"
#include "game/core/LocalizationManager.h"
#include "game/ui/ControlsPanel.h"
#include "game/ui/GameUI.h"
#include "support/GameFixture.h"

using namespace Quillmarch;
using namespace Quillmarch::UI;
using engine::Key;
using engine::PadInput;

namespace {

constexpr int kJump = static_cast<int>(ControlAction::Jump);
constexpr int kMoveUp = static_cast<int>(ControlAction::MoveUp);
constexpr int kPause = static_cast<int>(ControlAction::Pause);

class ControlsPanelTest : public qmtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    In().SetScreenSize({1280, 720});
    m_Dir = std::filesystem::temp_directory_path() /
            ("qm-controls-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_Dir);
    std::filesystem::create_directories(m_Dir);
    Controls::Open(File());
  }
  void TearDown() override {
    GameTest::TearDown();
    std::filesystem::remove_all(m_Dir);
  }
  std::filesystem::path File() const { return m_Dir / Controls::kFileName; }
  std::string FileText() const {
    std::ifstream f(File(), std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  engine::Input& In() { return Eng().GetModule<engine::Input>(); }
  ControlsPanel& Open() {
    BasePanel* p = GameUI::Instance()->ShowPanelByName("ControlsPanel");
    Step(12);  // past the fade
    auto* panel = dynamic_cast<ControlsPanel*>(p);
    EXPECT_NE(panel, nullptr);
    return *panel;
  }
  void Tap(Key k) {
    In().InjectKey(k, true);
    Step(1);
    In().InjectKey(k, false);
    Step(1);
  }
  std::filesystem::path m_Dir;
};

TEST_F(ControlsPanelTest, ListsEveryActionWithItsKeysAndPadInput) {
  ControlsPanel& panel = Open();
  for (int a = 0; a < ControlsPanel::kRows; ++a) {
    ASSERT_NE(panel.Entry(a, 0), nullptr) << a;
    EXPECT_EQ(panel.EntryLabel(a, 0), Controls::KeyLabel(Controls::Bindings().At(a).keys[0]));
    EXPECT_EQ(panel.EntryLabel(a, 1), Controls::KeyLabel(Controls::Bindings().At(a).keys[1]));
    EXPECT_EQ(panel.EntryLabel(a, 2), Controls::PadLabel(Controls::Bindings().At(a).pad));
  }
  EXPECT_EQ(panel.EntryLabel(kJump, 0), LocalizationManager::GetInstance().language == "zh" ? "空格" : "Space");
  EXPECT_EQ(panel.EntryLabel(kMoveUp, 1), "\u2191");
}

TEST_F(ControlsPanelTest, EnterOnAnEntryThenAKeyBindsItAndWritesTheFile) {
  ControlsPanel& panel = Open();
  Tap(Key::Enter);  // shows the focus on the first entry (move forward, first key)
  Tap(Key::Enter);  // presses it
  ASSERT_TRUE(panel.Capturing());
  EXPECT_EQ(Controls::Bindings().At(kMoveUp).keys[0], Key::W) << "the Enter that chose the entry is not bound";
  Tap(Key::Down);  // an arrow is bound, not navigated: the list belongs to the wait
  EXPECT_FALSE(panel.Capturing());
  // Down was move back's second key: it swaps over, and the screen says so.
  EXPECT_EQ(Controls::Bindings().At(kMoveUp).keys[0], Key::Down);
  EXPECT_EQ(Controls::Bindings().At(kMoveUp + 1).keys[1], Key::W);
  EXPECT_EQ(panel.EntryLabel(kMoveUp + 1, 1), "W");
  EXPECT_NE(panel.Message().find("W"), std::string::npos) << panel.Message();
  EXPECT_NE(FileText().find("MoveUp = Down, Up"), std::string::npos) << FileText();
  EXPECT_NE(FileText().find("MoveDown = S, W"), std::string::npos) << FileText();

  // The focus stayed on the entry; Enter binds itself when the wait asks for a key, and
  // that Enter does not start another wait.
  Tap(Key::Enter);
  ASSERT_TRUE(panel.Capturing());
  Tap(Key::Enter);
  EXPECT_FALSE(panel.Capturing());
  EXPECT_EQ(Controls::Bindings().At(kMoveUp).keys[0], Key::Enter);
  Step(2);
  EXPECT_FALSE(panel.Capturing());
}

TEST_F(ControlsPanelTest, PadEntriesBackspaceEscapeTimeoutAndReset) {
  ControlsPanel& panel = Open();
  In().InjectGamepadConnected(true);
  panel.Entry(kJump, 2)->Click();
  Step(1);
  In().InjectGamepadButton(engine::GamepadButton::Start, true);
  Step(1);
  EXPECT_EQ(Controls::Bindings().At(kJump).pad, PadInput::Start);
  EXPECT_EQ(Controls::Bindings().At(kPause).pad, PadInput::South) << "swapped, not dropped";
  EXPECT_EQ(panel.EntryLabel(kPause, 2), "A");

  panel.Entry(kJump, 2)->Click();
  Step(1);
  Tap(Key::Escape);
  EXPECT_FALSE(panel.Capturing());
  EXPECT_EQ(Controls::Bindings().At(kJump).pad, PadInput::Start);
  ASSERT_NE(GameUI::Instance()->GetPanel<ControlsPanel>(), nullptr) << "that Escape does not close the screen";

  panel.Entry(kJump, 1)->Click();
  Step(1);
  Tap(Key::Backspace);
  panel.Entry(kJump, 0)->Click();
  Step(1);
  Tap(Key::Backspace);
  EXPECT_EQ(Controls::Bindings().At(kJump).keys[0], Key::Unknown);
  EXPECT_EQ(panel.EntryLabel(kJump, 0), Controls::KeyLabel(Key::Unknown));

  panel.Entry(kJump, 0)->Click();
  Step(static_cast<int>(ControlsPanel::kWaitSeconds * 60) + 5);
  EXPECT_FALSE(panel.Capturing()) << "the wait ends by itself";

  panel.ResetToDefaults();
  EXPECT_TRUE(Controls::Bindings().IsDefault());
  EXPECT_EQ(panel.EntryLabel(kJump, 2), "A");
  EXPECT_NE(FileText().find("Jump = Space | South"), std::string::npos) << FileText();

  Tap(Key::Escape);
  Step(12);
  EXPECT_EQ(GameUI::Instance()->GetPanel<ControlsPanel>(), nullptr) << "Escape goes back when nothing waits";
}

TEST_F(ControlsPanelTest, AnUnreadableFileIsNamedOnTheScreen) {
  std::ofstream(File(), std::ios::binary) << "Jump = Spcae\n";
  Controls::Open(File());
  ControlsPanel& panel = Open();
  EXPECT_NE(panel.Message().find(File().string() + ":1:"), std::string::npos) << panel.Message();
}

}  // namespace
