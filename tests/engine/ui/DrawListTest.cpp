// What the UI hands the renderer: order, group opacity, clipping, fills and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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

// The list painted in software over a plain background, pixel centres sampled, colours
// blended over what is there in draw order; textures count as white. Ties on an edge go to
// one side only, as a GPU's fill rule does, so shared edges are not painted twice.
struct Painting {
  int x0 = 0, y0 = 0, w = 0, h = 0;
  std::vector<Color> px;
  double coveredArea = 0;  // the triangles' area, window pixels squared

  Painting(const DrawList2D& list, int left, int top, int width, int height)
      : x0(left), y0(top), w(width), h(height), px(static_cast<size_t>(width) * static_cast<size_t>(height), Color(0.2f, 0.5f, 0.8f, 1)) {
    const auto& v = list.Vertices();
    const auto& idx = list.Indices();
    for (const auto& cmd : list.Commands())
      for (uint32_t i = cmd.firstIndex; i + 2 < cmd.firstIndex + cmd.indexCount; i += 3)
        Triangle(v[idx[i]], v[idx[i + 1]], v[idx[i + 2]]);
  }
  static float Orient(engine::Vector2 a, engine::Vector2 b, engine::Vector2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  }
  static bool Owns(engine::Vector2 a, engine::Vector2 b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    return dy > 0 || (dy == 0 && dx < 0);
  }
  void Triangle(engine::Vertex2D a, engine::Vertex2D b, engine::Vertex2D c) {
    float area = Orient(a.position, b.position, c.position);
    if (area == 0) return;
    if (area < 0) {
      std::swap(b, c);
      area = -area;
    }
    if (a.color.a > 0 || b.color.a > 0 || c.color.a > 0) coveredArea += area * 0.5;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        engine::Vector2 p{static_cast<float>(x0 + x) + 0.5f, static_cast<float>(y0 + y) + 0.5f};
        float wa = Orient(b.position, c.position, p), wb = Orient(c.position, a.position, p), wc = Orient(a.position, b.position, p);
        if (wa < 0 || wb < 0 || wc < 0) continue;
        if ((wa == 0 && !Owns(b.position, c.position)) || (wb == 0 && !Owns(c.position, a.position)) ||
            (wc == 0 && !Owns(a.position, b.position)))
          continue;
        Color s = a.color * (wa / area) + b.color * (wb / area) + c.color * (wc / area);
        Color& d = px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        d = Color(s.r * s.a + d.r * (1 - s.a), s.g * s.a + d.g * (1 - s.a), s.b * s.a + d.b * (1 - s.a), 1);
      }
  }
  float MaxDifference(const Painting& o) const {
    float m = 0;
    for (size_t i = 0; i < px.size(); ++i)
      m = std::max({m, std::fabs(px[i].r - o.px[i].r), std::fabs(px[i].g - o.px[i].g), std::fabs(px[i].b - o.px[i].b)});
    return m;
  }
};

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

TEST_F(DrawListTest, WhatOpaqueShapesHideIsLeftOutWithTheSameLook) {
  // An outline under a fill that hides what is below it is drawn as the band the fill leaves,
  // and a drop shadow without the part its opaque shape covers. The reference draws every
  // layer whole: the shadow as an image of its own behind, the fill with an opaque white
  // picture (a picture keeps the whole outline shape under it).
  auto white = std::make_shared<engine::TextureData>();
  white->Resize(1, 1);
  std::fill(white->rgba.begin(), white->rgba.end(), uint8_t{255});
  using engine::ImageShape;
  struct Case {
    const char* what;
    ImageShape shape;
    engine::Vector2 size;
    float radius, outline;
    Color fill, outlineColor;
    float groupAlpha;
    engine::Vector2 shadow;
    float screenScale;
    bool saves;  // draws clearly less area than the reference
  };
  const Color opaque(0.9f, 0.8f, 0.1f, 1), see(0.9f, 0.8f, 0.1f, 0.7f), ink(0.1f, 0.1f, 0.3f, 1), seeInk(0.1f, 0.1f, 0.3f, 0.6f);
  const engine::Vector2 down{0, -8}, none{0, 0};
  const Case cases[] = {
      {"rounded", ImageShape::RoundedRectangle, {220, 90}, 30, 6, opaque, ink, 1, down, 1, true},
      {"corners tighter than the outline", ImageShape::RoundedRectangle, {160, 70}, 4, 9, opaque, ink, 1, down, 1, true},
      {"pill", ImageShape::RoundedRectangle, {200, 60}, 40, 5, opaque, ink, 1, down, 1, true},
      {"hairline outline, no shadow", ImageShape::RoundedRectangle, {120, 50}, 12, 1, opaque, ink, 1, none, 1, true},
      {"circle", ImageShape::Ellipse, {80, 80}, 0, 4, opaque, ink, 1, down, 1, true},
      {"flat ellipse, half-size window", ImageShape::Ellipse, {150, 70}, 0, 7, opaque, ink, 1, down, 0.5f, true},
      {"rectangle", ImageShape::Rectangle, {100, 50}, 0, 3, opaque, ink, 1, down, 1, true},
      {"no outline", ImageShape::RoundedRectangle, {220, 90}, 30, 0, opaque, ink, 1, down, 1, true},
      {"see-through outline over an opaque fill", ImageShape::RoundedRectangle, {220, 90}, 30, 6, opaque, seeInk, 1, down, 1, true},
      {"star", ImageShape::Star, {90, 90}, 0, 5, opaque, ink, 1, down, 1, false},
      {"shadow thrown sideways", ImageShape::RoundedRectangle, {220, 90}, 30, 0, see, ink, 1, {6, -8}, 1, false},
      {"see-through fill, and so its outline", ImageShape::RoundedRectangle, {220, 90}, 30, 6, see, ink, 1, down, 1, false},
      {"fading group", ImageShape::RoundedRectangle, {220, 90}, 30, 6, opaque, ink, 0.5f, down, 1, false},
  };
  // Binary fractions keep every corner exact in both drawings.
  const engine::Vector2 center{600.375f, 400.625f};
  const Color shadowColor(0.1f, 0.15f, 0.3f, 0.31f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float k = c.screenScale;
    In().SetScreenSize({1920 * k, 1080 * k});
    auto* canvas = MakeCanvas();
    auto* group = MakeBox(*canvas, "Group", {960, 540}, {1920, 1080}, false);
    if (c.groupAlpha < 1) group->GetGameObject().AddComponent<engine::CanvasGroup>()->SetAlpha(c.groupAlpha);
    auto* apart = MakeBox(*group, "Shadow", center + c.shadow, c.size)->GetGameObject().GetComponent<engine::Image>();
    auto* image = MakeBox(*group, "Button", center, c.size)->GetGameObject().GetComponent<engine::Image>();
    for (engine::Image* i : {apart, image}) {
      i->SetShape(c.shape);
      i->SetCornerRadius(c.radius);
    }
    image->SetOutlineWidth(c.outline);
    image->SetOutlineColor(c.outlineColor);
    image->SetColor(c.fill);
    const int left = static_cast<int>((center.x - c.size.x * 0.5f - 10) * k), top = static_cast<int>((1080 - center.y - c.size.y * 0.5f - 10) * k);
    const int w = static_cast<int>((c.size.x + 20) * k), h = static_cast<int>((c.size.y + 30) * k);
    // As drawn: the shadow is the image's own.
    apart->SetColor(Color(0, 0, 0, 0));
    image->SetShadow(c.shadow, shadowColor);
    const Painting drawn(Build(), left, top, w, h);
    // The reference: every layer whole.
    Color alone = shadowColor;
    alone.a *= c.shadow.x != 0 || c.shadow.y != 0 ? c.fill.a : 0.0f;
    apart->SetColor(alone);
    image->SetShadow(none, shadowColor);
    image->SetTexture(white);
    const Painting whole(Build(), left, top, w, h);
    EXPECT_LT(drawn.MaxDifference(whole), 1e-4f);
    if (c.saves)
      EXPECT_LT(drawn.coveredArea, whole.coveredArea - 0.4 * c.size.x * c.size.y * k * k);
    else
      EXPECT_NEAR(drawn.coveredArea, whole.coveredArea, 1e-3 * whole.coveredArea);
    engine::Object::Destroy(&canvas->GetGameObject());
    Step(1);
  }
}

}  // namespace
}  // namespace qmtest
