// The input system's axes and its real-time stop, and the input commands.
#include <gtest/gtest.h>

#include "engine/arch/EventBus.h"
#include "game/character/InputSystem.h"
#include "game/core/Events.h"
#include "game/core/GameCommands.h"
#include "game/core/GameProj.h"
#include "support/GameFixture.h"

using namespace Quillmarch;

namespace {

class InputSystemTest : public qmtest::GameTest {
 protected:
  InputSystem& Input() { return GameProj::Interface().GetSystem<InputSystem>(); }
};

TEST_F(InputSystemTest, StopMutesMoveAxesOnlyAndKeepsWhatIsWrittenMeanwhile) {
  InputSystem& in = Input();
  in.StopInput(0.3f);
  // The move axes are written during the stop and read as 0 until it ends, then show these same
  // values without a new write. A held stick therefore takes effect again by itself.
  in.SetHorizontal(0.8f);
  in.SetVertical(-0.5f);
  in.SetCameraHorizontal(0.4f);
  EXPECT_EQ(in.Horizontal(), 0.0f);
  EXPECT_EQ(in.Vertical(), 0.0f);
  EXPECT_EQ(in.CameraHorizontal(), 0.4f);
  Step(20, 0.02f);  // 0.4 s
  EXPECT_FALSE(in.IsStopped());
  EXPECT_EQ(in.Horizontal(), 0.8f);
  EXPECT_EQ(in.Vertical(), -0.5f);
}

// Two stops 0.2 s apart, with the game paused in between: the first to end clears the
// flag, 0.3 s of real time after it began.
TEST_F(InputSystemTest, OverlappingStopsEndWithTheFirstInRealTimeWhilePaused) {
  InputSystem& in = Input();
  in.SetHorizontal(1.0f);
  Step(1, 0.01f);
  in.StopInput(0.3f);
  GameProj::Interface().SendCommand<PauseGameCommand>();
  Step(10, 0.02f);  // 0.2 s
  // This second stop would run until 0.5 s after the first began, so input that is back at 0.32 s
  // can only come from the first one's end.
  in.StopInput(0.3f);
  Step(4, 0.02f);  // 0.28 s after the first
  EXPECT_EQ(in.Horizontal(), 0.0f);
  Step(2, 0.02f);  // 0.32 s
  EXPECT_EQ(in.Horizontal(), 1.0f) << "the first stop's end clears the flag though the second has time left";
  // The time scale is still 0, which shows that the stop ran out during the pause and not after a
  // resume.
  EXPECT_EQ(Eng().GetClock().TimeScale(), 0.0f);
}

TEST_F(InputSystemTest, ResetZeroesEveryAxisAndMoveCommandChangesNothing) {
  InputSystem& in = Input();
  in.SetHorizontal(1);
  in.SetVertical(1);
  in.SetCameraHorizontal(1);
  in.SetCameraVertical(1);
  // The command carries -1 for the vertical axis, but the axis must keep the 1 set directly above.
  GameProj::Interface().SendCommand(UI::PlayerMoveCommand(0.0f, -1.0f));
  EXPECT_EQ(in.Vertical(), 1.0f);
  in.ResetAxes();
  // All four axes were set to 1, so a single one missed by the reset would leave the sum at 1.
  EXPECT_EQ(in.Horizontal() + in.Vertical() + in.CameraHorizontal() + in.CameraVertical(), 0.0f);
}

TEST_F(InputSystemTest, JumpCommandsPublishTheirEvents) {
  int jumps = 0, infinite = 0;
  auto a = engine::EventBus::Global().Register<UI::JumpBtnClickEvent>([&](const auto&) { ++jumps; });
  auto b = engine::EventBus::Global().Register<UI::InfiniteJumpClickEvent>([&](const auto&) { ++infinite; });
  GameProj::Interface().SendCommand<UI::PlayerJumpCommand>();
  GameProj::Interface().SendCommand<UI::PlayerInfiniteJumpCommand>();
  GameProj::Interface().SendCommand<UI::PlayerInfiniteJumpCommand>();
  EXPECT_EQ(jumps, 1);
  EXPECT_EQ(infinite, 2);
  // The bus is global and both handlers capture local counters by reference, so they must be
  // unregistered before the counters go out of scope.
  a.UnRegister();
  b.UnRegister();
}

}  // namespace
