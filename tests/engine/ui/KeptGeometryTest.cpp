// The UI keeps its draw list between frames and builds again only the graphics whose look
// changed. Whatever changes, the kept list must equal a list built from the start, and a
// frame where nothing changed must leave it untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/io/Resources.h"
#include "engine/render/DrawList2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/UITween.h"
#include "UITestSupport.h"

namespace qmtest {
namespace {

using engine::Color;
using engine::DrawList2D;

// Equal vertex for vertex, index for index and command for command.
::testing::AssertionResult SameList(const DrawList2D& a, const DrawList2D& b) {
  if (a.Vertices().size() != b.Vertices().size() || a.Indices().size() != b.Indices().size() ||
      a.Commands().size() != b.Commands().size())
    return ::testing::AssertionFailure() << "sizes differ: " << a.Vertices().size() << "/" << a.Indices().size() << "/"
                                         << a.Commands().size() << " against " << b.Vertices().size() << "/"
                                         << b.Indices().size() << "/" << b.Commands().size();
  for (size_t i = 0; i < a.Vertices().size(); ++i) {
    const auto &p = a.Vertices()[i], &q = b.Vertices()[i];
    if (!(p.position == q.position) || !(p.uv == q.uv) || !(p.color == q.color))
      return ::testing::AssertionFailure() << "vertex " << i << " differs";
  }
  for (size_t i = 0; i < a.Indices().size(); ++i)
    if (a.Indices()[i] != b.Indices()[i]) return ::testing::AssertionFailure() << "index " << i << " differs";
  for (size_t i = 0; i < a.Commands().size(); ++i) {
    const auto &p = a.Commands()[i], &q = b.Commands()[i];
    if (p.texture != q.texture || !(p.clip == q.clip) || p.firstIndex != q.firstIndex || p.indexCount != q.indexCount ||
        p.alphaTexture != q.alphaTexture)
      return ::testing::AssertionFailure() << "command " << i << " differs";
  }
  return ::testing::AssertionSuccess();
}

class KeptGeometryTest : public UITest {
 protected:
  engine::UIModule& UI() { return engine::UIModule::Get(); }
  // Brings the kept list up to date and checks it against a list built from the start.
  void CheckAgainstFresh() {
    UI().BuildDrawList(m_Kept);
    const int built = UI().GraphicsBuilt();
    UI().SetKeepGeometry(false);
    DrawList2D fresh;
    UI().BuildDrawList(fresh);
    UI().SetKeepGeometry(true);
    EXPECT_TRUE(SameList(m_Kept, fresh));
    m_Built = built;
  }
  DrawList2D m_Kept;
  int m_Built = 0;
};

TEST_F(KeptGeometryTest, OnlyWhatChangedIsBuiltAndTheListMatchesAFreshOne) {
  auto* canvas = MakeCanvas();
  auto* panel = MakeBox(*canvas, "Panel", {400, 300}, {500, 400});
  auto* group = panel->GetGameObject().AddComponent<engine::CanvasGroup>();
  auto* panelImage = panel->GetGameObject().GetComponent<engine::Image>();
  panelImage->SetShape(engine::ImageShape::RoundedRectangle);
  panelImage->SetCornerRadius(20);
  auto* bar = MakeBox(*panel, "Bar", {250, 100}, {300, 40})->GetGameObject().GetComponent<engine::Image>();
  bar->SetType(engine::ImageType::Filled);
  bar->SetFillAmount(0.5f);
  auto* labelRt = MakeBox(*panel, "Label", {250, 300}, {400, 80}, false);
  auto* label = labelRt->GetGameObject().AddComponent<engine::Text>();
  label->SetText("Ready");
  auto* badge = MakeBox(*panel, "Badge", {450, 350}, {40, 40})->GetGameObject().GetComponent<engine::Image>();
  badge->SetShape(engine::ImageShape::Ellipse);
  auto* last = MakeBox(*canvas, "Corner", {1800, 1000}, {100, 100});

  CheckAgainstFresh();
  EXPECT_EQ(m_Built, 5);  // the first build makes everything
  const uint64_t steady = m_Kept.Revision();
  CheckAgainstFresh();
  EXPECT_EQ(m_Built, 0);
  EXPECT_EQ(m_Kept.Revision(), steady) << "a frame where nothing changed rewrote the list";

  struct Case {
    const char* what;
    std::function<void()> change;
    int built;  // graphics expected to build their triangles again
  };
  const Case cases[] = {
      {"a label's text", [&] { label->SetText("Go!"); }, 1},
      {"the same text again", [&] { label->SetText("Go!"); }, 0},
      {"a fill amount", [&] { bar->SetFillAmount(0.75f); }, 1},
      {"a colour", [&] { badge->SetColor(Color(1, 0, 0, 1)); }, 1},
      {"a button's state tint", [&] { panelImage->SetStateTint(Color(0.9f, 0.9f, 0.9f, 1)); }, 1},
      {"a group's opacity reaches its subtree", [&] { group->SetAlpha(0.5f); }, 4},
      {"a moved element and its children", [&] { panel->SetAnchoredPosition({420, 300}); }, 4},
      {"a hidden element in the middle", [&] { bar->GetGameObject().SetActive(false); }, 0},
      {"shown again", [&] { bar->GetGameObject().SetActive(true); }, 0},
      {"a mask clips its element and what is under it", [&] { panel->GetGameObject().AddComponent<engine::RectMask2D>(); }, 4},
      {"the last graphic gone", [&] { last->GetGameObject().SetActive(false); }, 0},
      {"a new graphic at the end", [&] { MakeBox(*canvas, "New", {100, 900}, {50, 50}); }, 1},
      {"a window of another size", [&] { In().SetScreenSize({1280, 720}); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    CheckAgainstFresh();
    EXPECT_EQ(m_Built, c.built);
  }
  // Another list is built from the start, and the kept one from the start after it.
  DrawList2D other;
  UI().BuildDrawList(other);
  EXPECT_EQ(UI().GraphicsBuilt(), 0);  // the graphics' kept triangles still serve
  EXPECT_TRUE(SameList(other, m_Kept));
  CheckAgainstFresh();
}

TEST_F(KeptGeometryTest, UIGalleryThroughTweensAndSteadyFrames) {
  engine::Resources::SetRoot(std::filesystem::path(QM_SOURCE_DIR) / "assets");
  Eng().Scenes().LoadSceneAsync("UIGallery");
  Step(3);
  auto* title = engine::GameObject::Find("Canvas/Body/MatchPanel/TitleRibbon/Title");
  ASSERT_NE(title, nullptr);
  auto* text = title->GetComponent<engine::Text>();
  engine::UITween::Fade(*text, 0.2f, 0.25f);
  for (int frame = 0; frame < 30; ++frame) {
    SCOPED_TRACE(frame);
    if (frame == 10) text->SetText("开始");
    Step(1);
    CheckAgainstFresh();
  }
  // Once the fade is over nothing moves: a frame builds nothing and leaves the list alone.
  Step(30);
  CheckAgainstFresh();
  const uint64_t revision = m_Kept.Revision();
  Step(1);
  UI().BuildDrawList(m_Kept);
  EXPECT_EQ(UI().GraphicsBuilt(), 0);
  EXPECT_EQ(m_Kept.Revision(), revision);
  engine::Resources::Reset();
}

}  // namespace
}  // namespace qmtest
