// Anchors, pivots, stretching and the canvas scale.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "UITestSupport.h"

namespace qmtest {
namespace {

using engine::Rect;
using engine::Vector2;

// The checks are EXPECTs, so one call reports each wrong value rather than stopping at the first.
// A failure is reported at these lines, not at the caller, which is why the loop over placement
// cases adds a SCOPED_TRACE.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST(CanvasScale, MatchesWidthAndHeightHalfwayOnALogScale) {
  struct Case {
    Vector2 screen;
    float scale;
  };
  // The expected scale is the geometric mean of the two axis ratios. For 3840 x 1080 the ratios
  // are 2 and 1, giving sqrt(2 * 1) = 1.4142, where a plain average would give 1.5. Swapping which
  // axis is doubled must give the same result.
  const Case cases[] = {
      {{1920, 1080}, 1.0f},
      {{960, 540}, 0.5f},
      {{3840, 2160}, 2.0f},
      {{3840, 1080}, 1.41421356f},  // twice as wide: halfway between 1 and 2 on a log scale
      {{1920, 2160}, 1.41421356f},
      {{1280, 1080}, 0.81649658f},  // sqrt(2/3): a 4:3-ish window keeps both axes readable
  };
  for (const Case& c : cases)
    EXPECT_NEAR(engine::Canvas::ScaleFor(c.screen, {1920, 1080}, 0.5f), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
  // The last argument weighs the axes: 0 takes the width ratio alone (3840 / 1920 = 2), 1 the
  // height ratio alone (1080 / 1080 = 1).
  EXPECT_NEAR(engine::Canvas::ScaleFor({3840, 1080}, {1920, 1080}, 0.0f), 2.0f, 1e-5f);
  EXPECT_NEAR(engine::Canvas::ScaleFor({3840, 1080}, {1920, 1080}, 1.0f), 1.0f, 1e-5f);
}

class RectTransformTest : public UITest {};

TEST_F(RectTransformTest, CanvasFollowsTheWindowSize) {
  auto* canvas = MakeCanvas();
  // The window changes after the canvas exists, so a scale fixed at creation would fail the checks
  // below.
  In().SetScreenSize({3840, 1080});
  EXPECT_NEAR(canvas->ScaleFactor(), 1.41421356f, 1e-5f);
  EXPECT_NEAR(canvas->CanvasSize().x, 3840 / 1.41421356f, 1e-2f);
  auto* full = MakeBox(*canvas, "Full", {0, 0}, {0, 0});
  full->StretchToParent();
  // Canvas units times the scale must come back to whole window pixels: about 2715.3 * 1.4142 =
  // 3840.
  Rect px = full->ScreenRect();
  ExpectRect(px, 0, 0, 3840, 1080);
}

TEST_F(RectTransformTest, AnchorsAndPivotPlaceTheRectangle) {
  auto* canvas = MakeCanvas();
  struct Case {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, pos, size;
    Rect expected;  // canvas units, bottom-left origin
  };
  // Size is the anchor span plus the size delta, and the pivot lands on the anchor point plus the
  // position. Top-left case: the anchor is (0, 1080), the pivot goes to (20, 1050), and with the
  // pivot on the top edge the bottom is 1050 - 100 = 950. Stretched case: the width is 1920 - 40 =
  // 1880, centred on 960, so the left edge is 20.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
      {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100}, {20, 950, 200, 100}},
      {"bottom-right, pivot bottom-right", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}, {1810, 10, 100, 50}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1880, 1060}},
      {"stretched across the top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {0, 960, 1920, 120}},
  };
  for (const Case& c : cases) {
    auto* rt = MakeBox(*canvas, c.what, {0, 0}, {0, 0});
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetAnchoredPosition(c.pos);
    rt->SetSizeDelta(c.size);
    SCOPED_TRACE(c.what);
    ExpectRect(rt->WorldRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
  }
}

TEST_F(RectTransformTest, StretchedChildFollowsItsParentsSize) {
  auto* canvas = MakeCanvas();
  auto* panel = MakeBox(*canvas, "Panel", {400, 300}, {600, 400});
  auto* fill = MakeBox(*panel, "Fill", {0, 0}, {0, 0});
  fill->SetAnchors({0, 0}, {1, 1});
  fill->SetSizeDelta({-20, -20});  // 10 units of margin on every side
  // The panel spans 100..700 by 100..500, and 10 units come off each side.
  ExpectRect(fill->WorldRect(), 110, 110, 580, 380);
  panel->SetSizeDelta({800, 200});
  ExpectRect(fill->WorldRect(), 10, 210, 780, 180);
  // Scale and rotation come from the Transform and apply about the pivot.
  panel->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
  // About the pivot (400, 300), the left edge 10 moves to 400 - 390 * 0.5 = 205 and the bottom 210
  // to 300 - 90 * 0.5 = 255.
  ExpectRect(fill->WorldRect(), 205, 255, 390, 90);
  // Scale is reset first, so the quarter turn alone swaps the panel's 800 x 200 into 200 x 800
  // about the same pivot.
  panel->GetTransform().SetLocalScale({1, 1, 1});
  panel->GetTransform().SetLocalEulerAngles({0, 0, 90});
  ExpectRect(panel->WorldRect(), 300, -100, 200, 800);
}

// LocalRect takes a shorter walk than the full placement; it must give the very rectangle
// the placement gives, however the elements above are placed, turned, scaled or sized.
TEST_F(RectTransformTest, LocalRectIsThePlacedRectangleBitForBit) {
  auto* canvas = MakeCanvas();
  // Uneven fractions are used throughout so that a different order of arithmetic would show up as
  // a rounding difference.
  auto* panel = MakeBox(*canvas, "Panel", {433.3f, 301.7f}, {611.1f, 397.3f});
  panel->SetAnchors({0.1f, 0.2f}, {0.7f, 0.9f});
  panel->SetPivot({0.3f, 0.8f});
  auto* plain = engine::GameObject::Create("NoRectTransform");  // fills its parent
  plain->GetTransform().SetParent(&panel->GetTransform(), false);
  auto* inner = engine::RectTransform::Create("Inner", &plain->GetTransform());
  inner->SetAnchors({0, 0.25f}, {1, 0.75f});
  inner->SetSizeDelta({-13.7f, 21.9f});
  inner->SetPivot({0.9f, 0.1f});
  auto* leaf = MakeBox(*inner, "Leaf", {17.3f, -5.1f}, {77.7f, 33.3f});
  leaf->SetAnchors({0.33f, 0}, {0.66f, 1});
  // With no parent there is no rectangle for the anchors to refer to; the test fixes no particular
  // result, only that both ways of computing it agree.
  auto* loose = engine::RectTransform::Create("NotOnACanvas", nullptr);
  loose->SetAnchors({0.25f, 0.1f}, {0.5f, 0.3f});
  auto* looseChild = engine::RectTransform::Create("UnderTheLooseOne", &loose->GetTransform());
  looseChild->SetAnchors({0, 0}, {1, 1});
  looseChild->SetSizeDelta({-3.3f, 7.7f});
  auto* onCanvas = &engine::RectTransform::Ensure(canvas->GetGameObject());
  onCanvas->SetSizeDelta({5, 5});  // a canvas's rectangle is its own, whatever its RectTransform says

  // Resolve is the reference here. EXPECT_EQ compares floats without tolerance, so even a last-bit
  // difference fails, and the trace names the stage and the element.
  auto expectSame = [&](const char* when) {
    for (engine::RectTransform* rt : {panel, inner, leaf, loose, looseChild, onCanvas}) {
      Rect placed;
      engine::Affine2D unused;
      engine::RectTransform::Resolve(rt->GetGameObject(), placed, unused);
      const Rect r = rt->LocalRect();
      SCOPED_TRACE(std::string(when) + ": " + rt->Name());
      EXPECT_EQ(r.x, placed.x);
      EXPECT_EQ(r.y, placed.y);
      EXPECT_EQ(r.width, placed.width);
      EXPECT_EQ(r.height, placed.height);
    }
  };
  expectSame("as made");
  panel->GetTransform().SetLocalScale({0.37f, 1.9f, 1});
  panel->GetTransform().SetLocalEulerAngles({0, 0, 33});
  plain->GetTransform().SetLocalPosition({12.5f, -7.25f, 0});
  inner->GetTransform().SetLocalScale({2.1f, 0.6f, 1});
  expectSame("moved, turned and scaled");
  // The panel's anchors are fractions of the canvas, so the new window size alters its rectangle
  // and those below it; a result kept from an earlier stage would no longer match.
  In().SetScreenSize({1371, 877});
  panel->SetSizeDelta({-51.3f, 12.9f});
  expectSame("another window and panel size");
}

TEST_F(RectTransformTest, ScreenPointToLocalPointUndoesScaleAndFlip) {
  auto* canvas = MakeCanvas();
  In().SetScreenSize({960, 540});  // scale 0.5
  auto* box = MakeBox(*canvas, "Box", {400, 300}, {200, 100});
  Vector2 local;
  // The box centre is at 400 * 0.5 = 200 px across and 540 - 300 * 0.5 = 390 px down. The point
  // lies 25 px right of it and 10 px above, which at scale 0.5 is (50, 20) in local units, with y
  // pointing up again.
  ASSERT_TRUE(box->ScreenPointToLocalPoint({200 + 25, 540 - 150 - 10}, local));
  EXPECT_NEAR(local.x, 50, 1e-3f);
  EXPECT_NEAR(local.y, 20, 1e-3f);
  Vector2 pos = box->ScreenPosition();
  EXPECT_NEAR(pos.x, 200, 1e-3f);
  EXPECT_NEAR(pos.y, 390, 1e-3f);
  auto* loose = engine::RectTransform::Create("NotOnACanvas", nullptr);
  // Without a canvas there is no scale or window mapping to undo, so the call must report failure
  // through its return value.
  EXPECT_FALSE(loose->ScreenPointToLocalPoint({10, 10}, local));
}

}  // namespace
}  // namespace qmtest
