// The on-screen joysticks from their templates, driven by touches at three window sizes:
// dead zone, range, axis options and snapping, the floating and dynamic kinds, the
// notifications' order, and desktop input reaching the same axes and knob as a finger.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/character/InputSystem.h"
#include "game/core/GameProj.h"
#include "game/ui/DynamicJoystick.h"
#include "game/ui/FloatingJoystick.h"
#include "game/ui/Joystick.h"
#include "game/ui/JoystickDesktopInput.h"
#include "game/ui/JoystickInputFeed.h"
#include "game/ui/VariableJoystick.h"
#include "support/GameFixture.h"

using engine::PointerPhase;
using engine::Vector2;

namespace {

// Puts joystick templates on one shared canvas, turns points given in stick radii and degrees into
// window pixels, injects touches there and reads the axes a frame later. Measuring in radii lets
// the same cases hold at each window size, because the canvas scale comes in only when pixels are
// needed. The last test pushes the sticks from keys, pad and mouse through JoystickDesktopInput,
// and JoystickInputFeed carries them on to the input system where they are read.
struct WindowSize {
  float w, h;
};
// The width to height ratios are about 1.78, 2.22 and 1.33, so the canvas is tried on shapes both
// wider and narrower than the first.
const WindowSize kSizes[] = {{1280, 720}, {2400, 1080}, {1024, 768}};

class JoystickTest : public qmtest::GameTest {
 protected:
  engine::Input& In() { return Eng().GetModule<engine::Input>(); }

  // The screen size is set before the template is created, and one frame passes before the stick
  // is handed out, so positions read afterwards belong to that size. T must sit on the template's
  // root object, as only that is searched.
  template <class T = Joystick>
  T* Make(const std::string& templ, WindowSize size) {
    In().SetScreenSize({size.w, size.h});
    if (!m_Canvas) m_Canvas = engine::GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
    engine::GameObject* go = engine::Instantiate(templ, &m_Canvas->GetTransform());
    Step(1);
    return go->GetComponent<T>();
  }
  engine::RectTransform& Bg(Joystick& j) { return *j.background; }
  /// The background's centre and radius in window pixels.
  Vector2 Centre(Joystick& j) { return Bg(j).ScreenPosition(); }
  // Half the background's local width times the canvas scale: a width of 200 at scale 0.5 gives 50
  // pixels. Only the width is used, so the background is taken to be as high as it is wide.
  float RadiusPx(Joystick& j) { return Bg(j).LocalRect().Size().x * 0.5f * m_Canvas->ScaleFactor(); }
  /// A window point `r` radii from the centre at `deg` degrees from straight up, clockwise.
  Vector2 At(Joystick& j, float r, float deg) {
    float a = deg * 3.14159265f / 180.0f;
    // Window y grows downwards, hence the minus: 0 degrees gives (0, -1), which is up, 90 gives
    // (1, 0) and 180 gives (0, 1). With a radius of 50 pixels, r = 2 at 90 degrees lies 100 pixels
    // to the right of the centre.
    return Centre(j) + Vector2{std::sin(a), -std::cos(a)} * (r * RadiusPx(j));
  }
  // Steps a frame after each event, so the joystick has handled it by the time this returns.
  void Touch(PointerPhase phase, Vector2 px, int finger = 0) {
    In().InjectTouch(finger, phase, px);
    Step(1);
  }

  // Made by the first Make and shared by later ones. GoogleTest builds a new fixture for each
  // test, so it starts as null again every time.
  engine::Canvas* m_Canvas = nullptr;
};

TEST_F(JoystickTest, DeadZoneRangeAndSnappingAtEveryWindowSize) {
  // Radii and degrees say where the finger lands, h and v what the axes must read, with right and
  // up positive.
  struct Case {
    const char* name;
    AxisOptions axes;
    bool snap;
    float deadZone, radii, degrees;
    float h, v;
  };
  // With a dead zone of 0.2, a push of 0.5 reads 0.5 and not (0.5 - 0.2) / 0.8 = 0.375. Snapping
  // drops the length: 0.6 at 10 degrees becomes (0, 1), and 260 degrees, left and slightly down,
  // becomes (-1, 0).
  const Case cases[] = {
      {"centre reads zero", AxisOptions::Both, false, 0, 0, 0, 0, 0},
      {"inside the dead zone", AxisOptions::Both, false, 0.2f, 0.15f, 90, 0, 0},
      {"above it, not rescaled", AxisOptions::Both, false, 0.2f, 0.5f, 90, 0.5f, 0},
      {"twice the radius clamps to 1", AxisOptions::Both, false, 0, 2, 180, 0, -1},
      {"horizontal only", AxisOptions::Horizontal, false, 0, 0.8f, 45, 0.8f * 0.7071f, 0},
      {"snapped 10 degrees off up", AxisOptions::Both, true, 0, 0.6f, 10, 0, 1},
      {"snapped at 45 degrees", AxisOptions::Both, true, 0, 0.6f, 45, 1, 1},
      {"snapped near sideways left", AxisOptions::Both, true, 0, 0.6f, 260, -1, 0},
      {"vertical only, snapped", AxisOptions::Vertical, true, 0, 0.3f, 0, 0, 1},
  };
  for (WindowSize size : kSizes) {
    auto* j = Make("UI/JoystickFixed", size);
    for (const Case& c : cases) {
      // One joystick serves all cases of a size, so every setting is written each time; otherwise
      // the snapping or dead zone of one case would leak into the next.
      j->SetAxisOptions(c.axes);
      j->SetSnapX(c.snap);
      j->SetSnapY(c.snap);
      j->SetDeadZone(c.deadZone);
      Touch(PointerPhase::Down, At(*j, c.radii, c.degrees));
      std::string where = std::string(c.name) + " at " + std::to_string(int(size.w)) + "x" + std::to_string(int(size.h));
      EXPECT_NEAR(j->Horizontal(), c.h, 0.02f) << where;
      EXPECT_NEAR(j->Vertical(), c.v, 0.02f) << where;
      Touch(PointerPhase::Up, At(*j, c.radii, c.degrees));
      EXPECT_EQ(j->Direction(), Vector2{}) << where;
    }
    // The canvas stays for the next size, so the old stick is removed and a frame stepped before
    // another one takes its place.
    engine::Object::Destroy(&j->GetGameObject());
    Step(1);
  }
}

TEST_F(JoystickTest, HandleFollowsWithinRangeAndNotificationsComeInOrder) {
  auto* j = Make("UI/JoystickFixed", kSizes[0]);
  j->SetHandleRange(-0.5f);
  std::vector<std::string> log;
  j->onDrag.push_back([&] { log.push_back("drag"); });
  j->onPointerDown.push_back([&] { log.push_back("down"); });
  j->onPointerUp.push_back([&] { log.push_back("up " + std::to_string(int(j->Horizontal()))); });
  Touch(PointerPhase::Down, At(*j, 2, 90));
  Vector2 h = j->handle->AnchoredPosition();
  // Left in local units without the canvas scale, because the handle's anchored position is in
  // those units too. The push of 2 radii is clamped to 1 and then multiplied by the range of 0.5.
  float radius = Bg(*j).LocalRect().Size().x * 0.5f;
  EXPECT_NEAR(h.x, 0.5f * radius, 0.5f) << "range is stored as 0.5";
  Touch(PointerPhase::Move, At(*j, 0.5f, 0));
  Touch(PointerPhase::Move, At(*j, 0.5f, 180));
  Touch(PointerPhase::Up, At(*j, 0.5f, 180));
  // The press already moves the knob, so its "drag" comes before "down". The two moves add one
  // "drag" each and the release adds none.
  EXPECT_EQ(log, (std::vector<std::string>{"drag", "down", "drag", "drag", "up 0"}));
  EXPECT_EQ(j->handle->AnchoredPosition(), Vector2{});
}

TEST_F(JoystickTest, FloatingAppearsUnderTheFingerAndDynamicFollowsBeyondItsThreshold) {
  for (WindowSize size : kSizes) {
    auto* f = Make<FloatingJoystick>("UI/JoystickFloating", size);
    EXPECT_FALSE(f->background->GetGameObject().ActiveSelf());
    // Measured from the joystick's own rectangle, since the background is hidden and will jump.
    // The offset is in window pixels: 200 right and 150 up.
    Vector2 press = f->GetComponent<engine::RectTransform>()->ScreenPosition() + Vector2{200, -150};
    Touch(PointerPhase::Down, press);
    EXPECT_TRUE(f->background->GetGameObject().ActiveSelf());
    EXPECT_NEAR(Centre(*f).x, press.x, 1.0f);
    EXPECT_NEAR(Centre(*f).y, press.y, 1.0f);
    // The background has moved under the finger, so the press is at the stick's centre and reads
    // zero until the finger moves.
    EXPECT_EQ(f->Direction(), Vector2{});
    Touch(PointerPhase::Up, press);
    EXPECT_FALSE(f->background->GetGameObject().ActiveSelf());
    // No Step is needed here, as the Make that follows steps a frame itself.
    engine::Object::Destroy(&f->GetGameObject());

    auto* d = Make<DynamicJoystick>("UI/JoystickDynamic", size);
    Vector2 start = d->GetComponent<engine::RectTransform>()->ScreenPosition() + Vector2{260, -260};
    Touch(PointerPhase::Down, start);
    // Taken after the press, because the press itself places the background.
    Vector2 before = Centre(*d);
    Touch(PointerPhase::Move, start + Vector2{1.5f * RadiusPx(*d), 0});
    // The finger is 1.5 radii out, so the background follows by the 0.5 beyond the rim and the
    // stick still reads a full 1.
    EXPECT_NEAR(Centre(*d).x - before.x, 0.5f * RadiusPx(*d), 1.5f) << size.w;
    EXPECT_NEAR(d->Horizontal(), 1.0f, 1e-4f);
    Touch(PointerPhase::Up, start);
    engine::Object::Destroy(&d->GetGameObject());
    Step(1);
  }
}

TEST_F(JoystickTest, VariableSwitchesBetweenFixedAndFloating) {
  auto* v = Make<VariableJoystick>("UI/JoystickVariable", kSizes[1]);
  // Kept because floating moves the background with each press, and going back to fixed must
  // restore this very position.
  Vector2 laidOut = v->background->AnchoredPosition();
  v->SetMode(JoystickType::Floating);
  EXPECT_FALSE(v->background->GetGameObject().ActiveSelf());
  Vector2 press = v->GetComponent<engine::RectTransform>()->ScreenPosition() + Vector2{100, -100};
  Touch(PointerPhase::Down, press);
  EXPECT_NE(v->background->AnchoredPosition(), laidOut);
  Touch(PointerPhase::Up, press);
  v->SetMode(JoystickType::Fixed);
  EXPECT_TRUE(v->background->GetGameObject().ActiveSelf());
  EXPECT_EQ(v->background->AnchoredPosition(), laidOut);
}

// Keys and the pad push the same stick a finger does, so the knob and the input system
// read them the same; a finger on the stick wins over the keys.
TEST_F(JoystickTest, KeyboardAndPadReachTheSameAxesAsTouch) {
  auto* move = Make("UI/JoystickFloating", kSizes[0]);
  auto* view = Make("UI/JoystickFixed", kSizes[0]);
  auto* host = engine::GameObject::Create("Controls");
  // This component writes keys, pad and mouse into the two sticks and the feed below reads them
  // out, so both must point at the same pair.
  auto* desk = host->AddComponent<JoystickDesktopInput>();
  desk->moveJoystick = move;
  desk->viewJoystick = view;
  auto* feed = host->AddComponent<JoystickInputFeed>();
  feed->moveJoystick = move;
  feed->viewJoystick = view;
  auto& in = Quillmarch::GameProj::Interface().GetSystem<Quillmarch::InputSystem>();

  In().InjectKey(engine::Key::W, true);
  // Two frames leave room for a key to reach the stick and then the input system.
  Step(2);
  EXPECT_EQ(in.Vertical(), 1.0f);
  EXPECT_EQ(in.Horizontal(), 0.0f);
  EXPECT_TRUE(move->background->GetGameObject().ActiveSelf()) << "the floating stick shows the keys";
  EXPECT_GT(move->handle->AnchoredPosition().y, 0.0f);
  In().InjectKey(engine::Key::D, true);
  Step(2);
  // W and D together make (1, 1), of length 1.414; brought back to length 1, each axis is 0.7071.
  EXPECT_NEAR(in.Vertical(), 0.7071f, 1e-3f) << "a diagonal is as long as a full push";
  EXPECT_NEAR(in.Horizontal(), 0.7071f, 1e-3f);
  In().InjectKey(engine::Key::W, false);
  In().InjectKey(engine::Key::D, false);
  Step(2);
  EXPECT_EQ(in.Vertical(), 0.0f);
  EXPECT_FALSE(move->background->GetGameObject().ActiveSelf());

  In().InjectGamepadConnected(true);
  In().InjectGamepadAxis(engine::GamepadAxis::LeftX, -0.6f);
  In().InjectGamepadAxis(engine::GamepadAxis::RightY, 1.0f);
  Step(2);
  // A pad value beyond its dead zone arrives as it is, without rescaling.
  EXPECT_NEAR(in.Horizontal(), -0.6f, 1e-4f);
  EXPECT_NEAR(in.CameraVertical(), 1.0f, 1e-4f);
  In().InjectGamepadAxis(engine::GamepadAxis::LeftX, 0.1f);  // inside the pad's dead zone
  In().InjectGamepadAxis(engine::GamepadAxis::RightY, 0.0f);
  Step(2);
  EXPECT_EQ(in.Horizontal(), 0.0f);

  // Mouse look: right button held, 5 px to the right in a frame.
  In().InjectMouseButton(1, true, {600, 300});
  // The cursor rests at x 600 for a frame first, so the next move counts as exactly 5 pixels and
  // not as a jump from wherever it was before.
  In().InjectMouseMove({600, 300});
  Step(1);
  In().InjectMouseMove({605, 300});
  Step(1);
  // The camera axis is the pixels moved in the frame times the sensitivity, so it is read after a
  // single step, while that movement is current.
  EXPECT_NEAR(in.CameraHorizontal(), 5 * desk->mouseSensitivity, 1e-4f);
  In().InjectMouseButton(1, false, {605, 300});
  Step(2);
  EXPECT_EQ(in.CameraHorizontal(), 0.0f);
}

}  // namespace
