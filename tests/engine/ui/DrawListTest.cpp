// What the UI hands the renderer: order, group opacity, clipping, fills and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/DrawList2D.h"
#include "engine/render/TextureLoader.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UIModule.h"
#include "UITestSupport.h"

namespace qmtest {
namespace {

using engine::Color;
using engine::DrawList2D;
using engine::Rect;

struct Bounds {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Bounds BoundsOf(const DrawList2D& list, size_t firstVertex = 0, size_t endVertex = ~size_t{0}) {
  Bounds b;
  endVertex = std::min(endVertex, list.Vertices().size());
  for (size_t i = firstVertex; i < endVertex; ++i) {
    const auto& v = list.Vertices()[i];
    if (v.color.a <= 0.0f) continue;  // anti-aliasing fringe
    b.x0 = std::min(b.x0, v.position.x);
    b.y0 = std::min(b.y0, v.position.y);
    b.x1 = std::max(b.x1, v.position.x);
    b.y1 = std::max(b.y1, v.position.y);
  }
  return b;
}

class DrawListTest : public UITest {
 protected:
  DrawList2D Build() {
    DrawList2D list;
    engine::UIModule::Get().BuildDrawList(list);
    return list;
  }
};

TEST_F(DrawListTest, DrawsInHierarchyOrderWithGroupOpacityAndCanvasSortOrder) {
  auto* canvas = MakeCanvas();
  auto* a = MakeBox(*canvas, "A", {100, 100}, {100, 100});
  auto* b = MakeBox(*a, "B", {50, 50}, {20, 20});
  auto* c = MakeBox(*canvas, "C", {400, 100}, {100, 100});
  a->GetGameObject().GetComponent<engine::Image>()->SetColor(Color(1, 0, 0, 1));
  b->GetGameObject().GetComponent<engine::Image>()->SetColor(Color(0, 1, 0, 0.5f));
  c->GetGameObject().GetComponent<engine::Image>()->SetColor(Color(0, 0, 1, 1));
  a->GetGameObject().AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
  DrawList2D list = Build();
  // A plain rectangle is a fan of five vertices: parent, child, then the next sibling.
  ASSERT_EQ(list.Vertices().size(), 15u);
  EXPECT_EQ(list.Vertices()[0].color, Color(1, 0, 0, 0.5f));
  EXPECT_EQ(list.Vertices()[5].color, Color(0, 1, 0, 0.25f));
  EXPECT_EQ(list.Vertices()[10].color, Color(0, 0, 1, 1));
  // Window pixels, y down: A spans canvas 50..150 on both axes.
  Bounds ba = BoundsOf(list, 0, 5);
  EXPECT_FLOAT_EQ(ba.x0, 50);
  EXPECT_FLOAT_EQ(ba.y1, 1080 - 50);
  // A group at zero opacity draws nothing of its subtree; an inactive object neither.
  a->GetGameObject().GetComponent<engine::CanvasGroup>()->SetAlpha(0);
  c->GetGameObject().SetActive(false);
  EXPECT_TRUE(Build().Vertices().empty());
  // A canvas with a higher sort order draws later, whatever came first.
  c->GetGameObject().SetActive(true);
  auto* top = MakeCanvas("Top", 3);
  MakeBox(*top, "D", {10, 10}, {10, 10})->GetGameObject().GetComponent<engine::Image>()->SetColor(Color(1, 1, 0, 1));
  canvas->SetSortOrder(5);
  list = Build();
  EXPECT_EQ(list.Vertices().back().color, Color(0, 0, 1, 1));
}

TEST_F(DrawListTest, MaskClipsItsSubtreeToItsWindowRectangle) {
  In().SetScreenSize({960, 540});  // scale 0.5
  auto* canvas = MakeCanvas();
  auto* view = MakeBox(*canvas, "Viewport", {400, 400}, {200, 100}, false);
  view->GetGameObject().AddComponent<engine::RectMask2D>();
  MakeBox(*view, "Inside", {100, 50}, {300, 300});
  auto* outside = MakeBox(*canvas, "Unclipped", {1000, 400}, {50, 50});
  (void)outside;
  DrawList2D list = Build();
  ASSERT_EQ(list.Commands().size(), 2u);
  const Rect& clip = list.Commands()[0].clip;
  EXPECT_FLOAT_EQ(clip.x, 150);
  EXPECT_FLOAT_EQ(clip.y, 540 - 225);
  EXPECT_FLOAT_EQ(clip.width, 100);
  EXPECT_FLOAT_EQ(clip.height, 50);
  EXPECT_LE(list.Commands()[1].clip.width, 0.0f);
  // Pointers outside the mask do not reach what it clips.
  EXPECT_EQ(engine::UIModule::Get().Raycast({150 + 150, 540 - 200}), nullptr);
  EXPECT_NE(engine::UIModule::Get().Raycast({150 + 50, 540 - 200}), nullptr);
}

TEST_F(DrawListTest, FilledImagesCoverTheirShareOfTheRectangle) {
  auto* canvas = MakeCanvas();
  auto* rt = MakeBox(*canvas, "Bar", {500, 500}, {200, 100});
  auto* image = rt->GetGameObject().GetComponent<engine::Image>();
  image->SetType(engine::ImageType::Filled);
  struct Case {
    const char* what;
    engine::FillMethod method;
    int origin;
    float amount;
    Bounds expected;  // window pixels; the rectangle spans x 400..600, y 530..630
  };
  const Case cases[] = {
      {"horizontal from the left", engine::FillMethod::Horizontal, 0, 0.25f, {400, 530, 450, 630}},
      {"horizontal from the right", engine::FillMethod::Horizontal, 1, 0.5f, {500, 530, 600, 630}},
      {"vertical from the bottom", engine::FillMethod::Vertical, 0, 0.3f, {400, 600, 600, 630}},
      {"radial quarter from the top, clockwise", engine::FillMethod::Radial360, 0, 0.25f, {500, 530, 600, 580}},
      {"radial half", engine::FillMethod::Radial360, 0, 0.5f, {500, 530, 600, 630}},
  };
  for (const Case& c : cases) {
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillAmount(c.amount);
    Bounds b = BoundsOf(Build());
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(b.x0, c.expected.x0, 0.01f);
    EXPECT_NEAR(b.y0, c.expected.y0, 0.01f);
    EXPECT_NEAR(b.x1, c.expected.x1, 0.01f);
    EXPECT_NEAR(b.y1, c.expected.y1, 0.01f);
  }
  image->SetFillAmount(0);
  EXPECT_TRUE(Build().Vertices().empty());
}

TEST_F(DrawListTest, PicturesLoadByResourcePathAndMissingOnesShowNothing) {
  // A 4 x 2 picture, written where the resource root will find it.
  WriteAsset("Sprite/probe.txt", "");
  std::vector<uint8_t> rgba(4 * 2 * 4, 255);
  ASSERT_TRUE(engine::TextureLoader::WritePng(m_AssetRoot / "Sprite/scene_00.png", 4, 2, rgba.data()));
  auto* canvas = MakeCanvas();
  auto* pic = MakeBox(*canvas, "Thumbnail", {300, 300}, {10, 10})->GetGameObject().GetComponent<engine::Image>();
  pic->SetSprite("Sprite/scene_00");
  ASSERT_NE(pic->Texture(), nullptr);
  EXPECT_EQ(pic->Texture()->width, 4);
  pic->SetNativeSize();
  EXPECT_EQ(pic->GetGameObject().GetComponent<engine::RectTransform>()->SizeDelta(), engine::Vector2(4, 2));
  DrawList2D list = Build();
  ASSERT_EQ(list.Commands().size(), 1u);
  EXPECT_EQ(list.Commands()[0].texture, pic->Texture());

  engine::LogCapture logs;
  pic->SetSprite("Sprite/scene_0-1");  // a negative index names no picture
  EXPECT_TRUE(Build().Vertices().empty());
  Build();
  EXPECT_EQ(logs.Count("\"Sprite/scene_0-1\" (for image \"Thumbnail\") not found"), 1);
}

}  // namespace
}  // namespace qmtest

namespace qmtest {
namespace {

TEST_F(DrawListTest, SlicedImageKeepsItsBordersWhileTheMiddleStretches) {
  auto tex = std::make_shared<engine::TextureData>();
  tex->Resize(30, 30);
  auto* canvas = MakeCanvas();
  auto* image = MakeBox(*canvas, "Frame", {300, 300}, {200, 100})->GetGameObject().GetComponent<engine::Image>();
  image->SetTexture(tex);
  image->SetType(engine::ImageType::Sliced);
  image->SetBorder(10, 5, 10, 5);
  DrawList2D list = Build();
  ASSERT_EQ(list.Vertices().size(), 9u * 4u);
  // The first quad is the bottom-left corner: 10 x 5 canvas units, texture u 0..1/3, v 5/6..1.
  const auto* v = &list.Vertices()[0];
  EXPECT_FLOAT_EQ(v[1].position.x - v[0].position.x, 10);
  EXPECT_FLOAT_EQ(v[2].position.y - v[1].position.y, 5);
  EXPECT_FLOAT_EQ(v[1].uv.x, 10.0f / 30.0f);
  EXPECT_FLOAT_EQ(v[0].uv.y, 1.0f - 5.0f / 30.0f);
  // The middle quad stretches: 180 x 90.
  v = &list.Vertices()[4 * 4];
  EXPECT_FLOAT_EQ(v[1].position.x - v[0].position.x, 180);
  EXPECT_FLOAT_EQ(v[2].position.y - v[1].position.y, 90);
}

}  // namespace
}  // namespace qmtest
