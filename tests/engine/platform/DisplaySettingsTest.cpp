// The player's screen choices as the engine keeps them: ranges, what counts as a change
// for the window to apply, F11's way back to the fullscreen kind chosen last, the frame
// cap's wait, and the UI size on every canvas.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/DisplaySettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UITestSupport.h"

namespace {

using engine::DisplaySettings;
using engine::WindowMode;

class DisplaySettingsTest : public qmtest::UITest {};

TEST_F(DisplaySettingsTest, ValuesClampAndOnlyRealChangesBumpTheGeneration) {
  DisplaySettings& d = DisplaySettings::Current();
  const uint64_t g0 = d.Generation();
  d.SetVsync(true);  // the default: nothing to apply
  d.SetFrameCap(0);
  d.SetMode(WindowMode::Windowed);
  EXPECT_EQ(d.Generation(), g0);
  d.SetRenderScale(0.1f);
  EXPECT_EQ(d.RenderScale(), DisplaySettings::kMinRenderScale);
  d.SetRenderScale(std::nanf(""));
  EXPECT_EQ(d.RenderScale(), 1.0f);
  d.SetFrameCap(-5);
  EXPECT_EQ(d.FrameCap(), 0);
  d.SetMode(static_cast<WindowMode>(7));
  EXPECT_EQ(d.Mode(), WindowMode::Windowed);
  d.SetVsync(false);
  EXPECT_GT(d.Generation(), g0);
}

TEST_F(DisplaySettingsTest, F11SwapsWindowedWithTheFullscreenKindChosenLast) {
  DisplaySettings& d = DisplaySettings::Current();
  std::vector<WindowMode> told;
  d.SetToggleHandler([&](WindowMode m) { told.push_back(m); });
  d.ToggleFullscreen();
  EXPECT_EQ(d.Mode(), WindowMode::Borderless);  // the default kind
  d.ToggleFullscreen();
  EXPECT_EQ(d.Mode(), WindowMode::Windowed);
  d.SetMode(WindowMode::Fullscreen);
  d.SetMode(WindowMode::Windowed);
  d.ToggleFullscreen();
  EXPECT_EQ(d.Mode(), WindowMode::Fullscreen);
  EXPECT_EQ(told, (std::vector<WindowMode>{WindowMode::Borderless, WindowMode::Windowed, WindowMode::Fullscreen}));
}

TEST_F(DisplaySettingsTest, FrameCapWaitsOutTheRestOfTheFrame) {
  struct Case {
    double frame;
    int cap;
    double wait;
  };
  const Case cases[] = {
      {0.010, 60, 1.0 / 60 - 0.010}, {0.010, 30, 1.0 / 30 - 0.010}, {0.004, 120, 1.0 / 120 - 0.004},
      {0.020, 60, 0.0},  // already slower than the cap
      {0.001, 0, 0.0},   // no cap
      {NAN, 60, 0.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(DisplaySettings::WaitForCap(c.frame, c.cap), c.wait, 1e-9) << c.frame << " at " << c.cap;
}

TEST_F(DisplaySettingsTest, UiScaleGrowsEveryCanvasWithinItsRange) {
  engine::Canvas* canvas = MakeCanvas();
  const float base = canvas->ScaleFactor();
  struct Case {
    float asked, kept;
  };
  for (Case c : {Case{1.25f, 1.25f}, Case{1.5f, 1.5f}, Case{3.0f, 1.5f}, Case{0.5f, 1.0f}, Case{NAN, 1.0f}}) {
    engine::Canvas::SetUserScale(c.asked);
    EXPECT_FLOAT_EQ(engine::Canvas::UserScale(), c.kept) << c.asked;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), base * c.kept) << c.asked;
    EXPECT_FLOAT_EQ(canvas->CanvasSize().x, 1920.0f / c.kept) << c.asked;  // less room: layouts close in
  }
}

}  // namespace
