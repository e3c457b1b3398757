// The UI gallery scene from the real assets: it loads cleanly, its text has every glyph,
// its buttons and its task list answer the pointer.
#include <gtest/gtest.h>

#include "engine/render/DrawList2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "UITestSupport.h"

namespace qmtest {
namespace {

class GalleryTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    engine::Resources::SetRoot(std::filesystem::path(QM_SOURCE_DIR) / "assets");
    Eng().Scenes().LoadSceneAsync("UIGallery");
    Step(3);
  }
  void TearDown() override {
    UITest::TearDown();
    engine::Resources::Reset();
  }
  template <class T>
  T* Find(const char* path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    return go ? go->GetComponent<T>() : nullptr;
  }
};

TEST_F(GalleryTest, LoadsWithoutComplaintsAndDrawsEveryGlyph) {
  engine::LogCapture logs;
  Eng().Scenes().LoadSceneAsync("UIGallery");
  Step(3);
  engine::DrawList2D list;
  engine::UIModule::Get().BuildDrawList(list);
  for (const auto& line : logs.Lines()) EXPECT_EQ(line.find("[warning]"), std::string::npos) << line;
  auto* title = Find<engine::Text>("Canvas/Body/MatchPanel/TitleRibbon/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetText(), "开始比赛");
  EXPECT_GT(title->PreferredWidth(), 0.0f);
  // The task rows came from the row template, with their own labels.
  auto* label = Find<engine::Text>("Canvas/Body/TaskPanel/ScrollView/Viewport/Content/Row2/Label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText(), "收集30颗豆子");
  EXPECT_GT(list.Commands().size(), 5u);
}

TEST_F(GalleryTest, TappingTheMatchButtonClicksItAndDraggingScrollsTheTaskList) {
  auto* button = Find<engine::Button>("Canvas/Body/MatchPanel/MatchModeBtn");
  ASSERT_NE(button, nullptr);
  int clicks = 0;
  button->OnClick().AddListener([&] { ++clicks; });
  engine::Vector2 at = button->GetGameObject().GetComponent<engine::RectTransform>()->ScreenRect().Center();
  Touch(0, engine::PointerPhase::Down, at);
  Touch(0, engine::PointerPhase::Up, at);
  EXPECT_EQ(clicks, 1);
  // A claimed row's button is switched off in the scene file.
  EXPECT_FALSE(Find<engine::Button>("Canvas/Body/TaskPanel/ScrollView/Viewport/Content/Row2/ClaimBtn")->IsInteractable());

  auto* scroll = Find<engine::ScrollRect>("Canvas/Body/TaskPanel/ScrollView");
  ASSERT_NE(scroll, nullptr);
  engine::RectTransform* content = scroll->Content();
  ASSERT_NE(content, nullptr);
  const float before = content->AnchoredPosition().y;
  engine::Vector2 p = scroll->GetGameObject().GetComponent<engine::RectTransform>()->ScreenRect().Center();
  Touch(1, engine::PointerPhase::Down, p);
  for (int i = 1; i <= 10; ++i) Touch(1, engine::PointerPhase::Move, {p.x, p.y - 20.0f * static_cast<float>(i)});
  EXPECT_NEAR(content->AnchoredPosition().y - before, 200, 1e-3f);  // follows the finger: 200 px at scale 1
  Touch(1, engine::PointerPhase::Up, {p.x, p.y - 200});
  Step(120);  // glides on a little, then stays within its rows
  EXPECT_GT(content->AnchoredPosition().y, before + 200);
  EXPECT_LE(scroll->NormalizedPosition(1), 1.0f + 1e-3f);
  EXPECT_GE(scroll->NormalizedPosition(1), -1e-3f);
}

}  // namespace
}  // namespace qmtest
