// The in-game HUD: the goal counter following the level's trigger count, the sticks
// feeding the input system only between PlayerCanInputEvent and the hide, jump on touch,
// the three video boosts (paid or never paid through the fake SDK) and the pause button.
#include <gtest/gtest.h>

#include "engine/arch/EventBus.h"
#include "engine/input/Input.h"
#include "engine/io/LogCapture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/character/Controls.h"
#include "game/character/InputSystem.h"
#include "game/core/Events.h"
#include "game/core/GameProj.h"
#include "game/environment/pacman/PeaAttractor.h"
#include "game/flow/GameSceneController.h"
#include "game/ui/GameMenuPanel.h"
#include "game/ui/GameUI.h"
#include "game/ui/NormalGamePanel.h"
#include "game/ui/SuperButton.h"
#include "support/FakeSdk.h"
#include "support/GameFixture.h"
#include "support/PanelHelpers.h"

using namespace Quillmarch;
using namespace Quillmarch::UI;
using engine::Key;

namespace {

// Records what the HUD sends to the player.
struct PlayerLog {
  // Plain and infinite jumps are counted apart because the same button sends one or the other. The
  // speed events are kept whole, so both their speed and their duration can be checked.
  int jumps = 0, infiniteJumps = 0;
  std::vector<ResetPlayerMoveSpeedEvent> speeds;
  std::vector<engine::Unregistration> regs;
  // The handlers capture this object's address, so the log must stay where it was built and must
  // not be copied or moved.
  PlayerLog() {
    auto& bus = engine::EventBus::Global();
    regs.push_back(bus.Register<JumpBtnClickEvent>([this](const JumpBtnClickEvent&) { ++jumps; }));
    regs.push_back(bus.Register<InfiniteJumpClickEvent>([this](const InfiniteJumpClickEvent&) { ++infiniteJumps; }));
    regs.push_back(bus.Register<ResetPlayerMoveSpeedEvent>([this](const ResetPlayerMoveSpeedEvent& e) { speeds.push_back(e); }));
  }
  // Takes the handlers off the global bus, which outlives the log and would otherwise call into a
  // dead object.
  ~PlayerLog() {
    for (auto& r : regs) r.UnRegister();
  }
};

// Sets up the HUD with or without a level and acts as the player's fingers, keys and pad. A test
// that needs a goal calls MakeLevel before ShowHud, then Release to let the sticks feed the input
// system. Input is injected first and seen by the HUD on the next Step, which is why steps stand
// between an action and its check.
class NormalGamePanelTest : public qmtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Fixes the layout size before a panel is shown, since touches are aimed at widget positions
    // on the screen.
    In().SetScreenSize({1280, 720});
  }
  engine::Input& In() { return Eng().GetModule<engine::Input>(); }
  InputSystem& Axes() { return GameProj::Interface().GetSystem<InputSystem>(); }
  /// A level whose game needs `target` triggers, started.
  GameSceneController& MakeLevel(int target) {
    auto* level = engine::GameObject::Create("Level")->AddComponent<GameSceneController>();
    Step(1);
    // The row is put in after the controller has had its first step, and before the HUD is shown.
    auto row = std::make_shared<GamePlayItem>();
    row->gameName = row->sceneName = "Pac_Sand";
    row->triggerCount = target;
    row->gameCountTip = "已收集";
    level->gameData = row;
    return *level;
  }
  // The extra step lets the panel start, so its widgets are ready when the tests use them.
  NormalGamePanel& ShowHud() {
    NormalGamePanel& hud = *GameUI::Instance()->ShowPanel<NormalGamePanel>();
    Step(1);
    return hud;
  }
  void Release() { engine::EventBus::Global().Send(PlayerCanInputEvent{}); }
  /// A finger lands on the middle of `widget` and lifts again.
  void Tap(engine::Component& widget) {
    const engine::Vector2 at = widget.GetGameObject().GetComponent<engine::RectTransform>()->ScreenPosition();
    In().InjectTouch(0, engine::PointerPhase::Down, at);
    // Down and up need a frame each, so that the landing and the lifting are both seen.
    Step(1);
    In().InjectTouch(0, engine::PointerPhase::Up, at);
    Step(1);
  }
};

TEST_F(NormalGamePanelTest, CounterShowsTriggersAgainstTheTargetAndFollowsEveryChange) {
  GameSceneController& level = MakeLevel(3);
  // Set before the HUD exists, so the first text must come from the current count and not from a
  // change.
  level.TriggerCount.SetValue(2);
  NormalGamePanel& hud = ShowHud();
  EXPECT_EQ(qmtest::TextOf(hud.TipText()), "已收集");
  EXPECT_EQ(qmtest::TextOf(hud.RemainingCountText()), "2 / 3");
  level.TriggerCount.SetValue(3);
  EXPECT_EQ(qmtest::TextOf(hud.RemainingCountText()), "3 / 3");  // at once, not next frame
  hud.HidePanel();
  Step(10);
  level.TriggerCount.SetValue(4);  // the registration went with the panel
}

TEST_F(NormalGamePanelTest, GoalWordAndCounterLongerThanTheirBoxesAreDrawnSmaller) {
  // The two shrink flags say whether each label is expected below its full size. The last flag is
  // false only where the goal word is still too wide at the smallest size.
  struct Case {
    const char* tip;
    int count, target;
    bool tipShrinks, counterShrinks;
    bool fits = true;
  };
  const Case cases[] = {{"已收集", 2, 30, false, false},
                        {"Gold peas so far", 2, 30, true, false},
                        {"已收集", 1234, 5678, false, true},
                        // Too long to fit at a readable size: it stops shrinking at 24.
                        {"Gold peas and silver peas and copper peas collected so far in this round", 2, 30, true, false,
                         false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    GameSceneController& level = MakeLevel(c.target);
    level.gameData->sceneName = "Nowhere";  // no translated goal word: the row's own
    level.gameData->gameCountTip = c.tip;
    level.TriggerCount.SetValue(c.count);
    NormalGamePanel& hud = ShowHud();
    using Expect = std::pair<engine::Text*, bool>;
    for (auto [text, shrinks] : {Expect{hud.TipText(), c.tipShrinks}, Expect{hud.RemainingCountText(), c.counterShrinks}}) {
      const float room = text->GetComponent<engine::RectTransform>()->LocalRect().width;
      // Only the goal word of the last case is excused from fitting; the counter beside it is
      // still checked.
      if (c.fits || text != hud.TipText()) {
        EXPECT_LE(text->PreferredWidth(), room + 0.5f);
      }
      EXPECT_GE(text->FontSize(), 24.0f);
      // 44 and 62 are the full sizes of the goal word and the counter, so anything below them
      // means the text was shrunk. A text that fits must keep the full size.
      EXPECT_EQ(text->FontSize() < (text == hud.TipText() ? 44.0f : 62.0f), shrinks) << text->GetText();
    }
    hud.HidePanel();
    // Removes this level as well as the HUD, so the next case finds only its own controller and
    // target.
    engine::Object::Destroy(&level.GetGameObject());
    Step(10);
  }
}

TEST_F(NormalGamePanelTest, OutsideALevelTheHudWarnsAndShowsNoGoal) {
  // Started before the HUD is shown, because the warning comes while it opens.
  engine::LogCapture cap;
  NormalGamePanel& hud = ShowHud();
  EXPECT_TRUE(cap.Contains("has no level controller (GameSceneController)"));
  EXPECT_EQ(qmtest::TextOf(hud.RemainingCountText()), "");
  Release();
  In().InjectKey(Key::W, true);
  Step(2);
  EXPECT_EQ(Axes().Vertical(), 1.0f);  // the sticks still steer
}

TEST_F(NormalGamePanelTest, SticksFeedOnlyFromTheReleaseUntilTheHide) {
  MakeLevel(30);
  NormalGamePanel& hud = ShowHud();
  In().InjectKey(Key::W, true);  // the keys push the HUD's own sticks
  In().InjectKey(Key::D, true);
  In().InjectGamepadConnected(true);
  In().InjectGamepadAxis(engine::GamepadAxis::RightX, 1.0f);
  // The keys and the pad stick are already held here and stay held over the release, so the zeros
  // come from the lock and not from a lack of input.
  Step(3);
  EXPECT_EQ(Axes().Vertical(), 0.0f) << "before the countdown's end";
  EXPECT_EQ(Axes().CameraHorizontal(), 0.0f);

  Release();
  Step(1);
  EXPECT_TRUE(hud.CanMove());
  // W and D together push the stick diagonally, and its length is kept at 1: each axis gets 1 /
  // sqrt(2), about 0.7071, and not 1.
  EXPECT_NEAR(Axes().Vertical(), 0.7071f, 1e-3f);
  EXPECT_NEAR(Axes().Horizontal(), 0.7071f, 1e-3f);
  EXPECT_NEAR(Axes().CameraHorizontal(), 1.0f, 1e-4f);
  In().InjectKey(Key::W, false);
  In().InjectKey(Key::D, false);
  Step(2);
  EXPECT_EQ(Axes().Vertical(), 0.0f) << "zero is written too";

  hud.HidePanel();
  // Checked with no step in between: hiding takes the control away at once, before the panel is
  // gone.
  EXPECT_FALSE(hud.CanMove());
  In().InjectKey(Key::W, true);
  Step(3);
  EXPECT_EQ(Axes().Vertical(), 0.0f) << "after the hide";
}

TEST_F(NormalGamePanelTest, JumpFiresWhenAFingerLandsAndInfiniteJumpOnlyAfterItsVideoPays) {
  auto sdk = qmtest::FakeSdk::Install();
  MakeBridge(false);
  MakeLevel(30);
  NormalGamePanel& hud = ShowHud();
  Release();
  PlayerLog log;
  ASSERT_NE(hud.JumpBtn(), nullptr);
  const engine::Vector2 at = hud.JumpBtn()->GetGameObject().GetComponent<engine::RectTransform>()->ScreenPosition();
  In().InjectTouch(0, engine::PointerPhase::Down, at);
  Step(1);
  EXPECT_EQ(log.jumps, 1) << "on touch-down, not on release";
  In().InjectTouch(0, engine::PointerPhase::Up, at);
  Step(1);
  EXPECT_EQ(log.jumps, 1);

  hud.InfiniteJumpBtn()->Click();
  EXPECT_EQ(sdk->Videos(), 1);
  hud.ClickJumpBtn();
  EXPECT_EQ(log.jumps, 2) << "the video has not paid: still the plain jump";
  EXPECT_TRUE(hud.InfiniteJumpBtn()->GetGameObject().ActiveSelf());
  sdk->Pay();
  EXPECT_FALSE(hud.InfiniteJumpBtn()->GetGameObject().ActiveSelf());
  // The Space key follows the same switch as the button: after the payment it sends the infinite
  // jump, and the plain count stays at 2.
  In().InjectKey(Key::Space, true);
  Step(1);
  EXPECT_EQ(log.infiniteJumps, 1);
  EXPECT_EQ(log.jumps, 2);
}

TEST_F(NormalGamePanelTest, SpeedButtonFirstAsksForAVideoThenSendsOneBoostPerTouch) {
  auto sdk = qmtest::FakeSdk::Install();
  MakeBridge(false);
  MakeLevel(30);
  NormalGamePanel& hud = ShowHud();
  Release();
  PlayerLog log;
  SuperButton& speed = *hud.MoveSpeedBtn();
  // Calls the touch handler directly. The first touch asks for the video and gives no boost.
  speed.onEnter.Invoke();
  EXPECT_EQ(sdk->Videos(), 1);
  speed.onEnter.Invoke();  // never paid: still locked, no boost
  EXPECT_TRUE(log.speeds.empty());
  EXPECT_TRUE(hud.MoveSpeedLockImg()->GetGameObject().ActiveSelf());
  sdk->Pay();
  EXPECT_FALSE(hud.MoveSpeedLockImg()->GetGameObject().ActiveSelf());
  EXPECT_TRUE(log.speeds.empty()) << "the unlock itself gives no boost";

  Tap(speed);
  In().InjectKey(Key::LeftShift, true);
  Step(3);  // held: still one press
  // Two presses by different ways, one finger tap and one held Shift, give one boost each. A key
  // that repeated while held would add more over the three steps.
  ASSERT_EQ(log.speeds.size(), 2u);
  for (auto& e : log.speeds) {
    EXPECT_EQ(e.speed, 10.0f);
    EXPECT_EQ(e.time, 0.5f);
  }
}

TEST_F(NormalGamePanelTest, PeaMagnetButtonOnlyWhereThereIsAMagnetAndARewardDestroyedHudIgnores) {
  auto sdk = qmtest::FakeSdk::Install();
  MakeBridge(false);
  MakeLevel(30);
  {
    NormalGamePanel& hud = ShowHud();
    EXPECT_FALSE(hud.PeaAttractorBtn()->GetGameObject().ActiveSelf()) << "no peas here";
    hud.HidePanel();
    // Lets the first HUD go before a second is shown, so the button is judged afresh with the
    // magnet in the scene.
    Step(10);
  }
  // Added before the HUD is shown, because that is when the button's visibility is expected to
  // follow the magnet.
  auto* magnet = engine::GameObject::Create("Player")->AddComponent<Environment::PacMan::PeaAttractor>();
  NormalGamePanel& hud = ShowHud();
  ASSERT_TRUE(hud.PeaAttractorBtn()->GetGameObject().ActiveSelf());
  hud.PeaAttractorBtn()->Click();
  EXPECT_FALSE(magnet->open);
  sdk->Pay();
  EXPECT_TRUE(magnet->open);
  EXPECT_FALSE(hud.PeaAttractorBtn()->GetGameObject().ActiveSelf());

  // The game ends while a boost's video is still playing.
  hud.InfiniteJumpBtn()->Click();
  // The video's reward is still pending when the panel goes, so the late payment finds no HUD to
  // act on.
  hud.HidePanel();
  Step(10);
  sdk->Pay();  // dropped, no crash
}

TEST_F(NormalGamePanelTest, PauseMenuOpensAndClosesByButtonKeysAndPad) {
  MakeLevel(30);
  NormalGamePanel& hud = ShowHud();
  Release();
  // Looks the menu up on every call, because each closing destroys the panel and a kept pointer
  // would go stale.
  auto menu = [] { return GameUI::Instance()->GetPanel<GameMenuPanel>(); };
  auto key = [&](Key k) {
    In().InjectKey(k, true);
    Step(1);
    In().InjectKey(k, false);
    Step(12);  // past the fades
  };
  auto pad = [&](engine::GamepadButton b) {
    In().InjectGamepadButton(b, true);
    Step(1);
    In().InjectGamepadButton(b, false);
    Step(12);
  };
  In().InjectGamepadConnected(true);
  hud.GameMenuBtn()->Click();
  ASSERT_NE(menu(), nullptr);
  EXPECT_EQ(Eng().GetClock().TimeScale(), 0.0f);
  Step(2);
  // Escape both opens and closes the menu, so a single press must be used up by the closing. The
  // steps after it would show a menu that opened again.
  key(Key::Escape);
  EXPECT_EQ(menu(), nullptr) << "the Escape that closes the menu does not open it again";
  EXPECT_EQ(Eng().GetClock().TimeScale(), 1.0f);
  pad(engine::GamepadButton::Start);
  ASSERT_NE(menu(), nullptr);
  pad(engine::GamepadButton::East);
  EXPECT_EQ(menu(), nullptr);
  key(Key::Escape);
  ASSERT_NE(menu(), nullptr);
  key(Key::Enter);  // shows the focus on the close button
  ASSERT_NE(menu(), nullptr);
  key(Key::Enter);
  EXPECT_EQ(menu(), nullptr);
  EXPECT_EQ(Eng().GetClock().TimeScale(), 1.0f);
}

TEST_F(NormalGamePanelTest, RebindingMovesJumpAndPauseToTheNewKeysAndTheOldOnesGoQuiet) {
  // The bindings are changed before the HUD is shown, so it works with the new keys from its first
  // frame.
  auto& b = Controls::Bindings();
  b.BindKey(Controls::Index(ControlAction::MoveUp), 0, Key::I);
  b.BindKey(Controls::Index(ControlAction::Jump), 0, Key::J);
  b.BindKey(Controls::Index(ControlAction::Pause), 0, Key::P);
  b.BindPad(Controls::Index(ControlAction::Jump), engine::PadInput::North);
  MakeLevel(30);
  ShowHud();
  Release();
  PlayerLog log;
  // Waits for no fades, unlike the helper in the pause test, so the steps around the menu's
  // opening and closing are written out below.
  auto tap = [&](Key k) {
    In().InjectKey(k, true);
    Step(1);
    In().InjectKey(k, false);
    Step(1);
  };

  In().InjectKey(Key::W, true);
  Step(2);
  EXPECT_EQ(Axes().Vertical(), 0.0f) << "W no longer moves";
  In().InjectKey(Key::I, true);
  Step(2);
  EXPECT_EQ(Axes().Vertical(), 1.0f);
  In().InjectKey(Key::I, false);
  In().InjectKey(Key::W, false);

  tap(Key::Space);
  EXPECT_EQ(log.jumps, 0);
  tap(Key::J);
  EXPECT_EQ(log.jumps, 1);
  In().InjectGamepadConnected(true);
  In().InjectGamepadButton(engine::GamepadButton::South, true);
  Step(1);
  EXPECT_EQ(log.jumps, 1) << "the pad's south button was given away";
  // South is still held at this point, so the rise from 1 to 2 comes from North alone.
  In().InjectGamepadButton(engine::GamepadButton::North, true);
  Step(1);
  EXPECT_EQ(log.jumps, 2);

  tap(Key::Escape);
  EXPECT_EQ(GameUI::Instance()->GetPanel<GameMenuPanel>(), nullptr);
  tap(Key::P);
  EXPECT_NE(GameUI::Instance()->GetPanel<GameMenuPanel>(), nullptr);
  Step(12);
  tap(Key::P);
  EXPECT_EQ(GameUI::Instance()->GetPanel<GameMenuPanel>(), nullptr) << "the pause key closes the menu too";
  Step(12);
  EXPECT_EQ(GameUI::Instance()->GetPanel<GameMenuPanel>(), nullptr) << "and does not open it again";
  EXPECT_EQ(Eng().GetClock().TimeScale(), 1.0f);
}

}  // namespace
