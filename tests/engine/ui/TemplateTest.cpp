// UI components read their fields from templates, and references inside a template
// reach the right objects, so panels and rows can be authored as JSON.
#include <gtest/gtest.h>

#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LoopScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITween.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "UITestSupport.h"

namespace qmtest {
namespace {

// Builds UI trees from JSON written as test assets and reads the fields back through the
// components' getters. WriteAsset stores a template, Instantiate turns it into objects, and the
// checks walk the new tree with Find and GetComponent. A bad field has to surface as a
// SceneFileError whose text leads back to its source. The tween test uses no template: it builds
// its widgets by hand and steps the clock to see a fade finish and a move end with its object.
class TemplateTest : public UITest {};

TEST_F(TemplateTest, PanelTemplateSetsEveryKindOfField) {
  // References are paths from the panel's root, not from the object that holds them: PlayBtn names
  // its sibling as Icon, and List names its own child as List/Content. Enum fields are given as
  // numbers, so renumbering an enum changes what this template means.
  WriteAsset("UI/ProbePanel.json", R"({
    "name": "ProbePanel",
    "components": [
      { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -40], "pivot": [0.5, 0.5] },
      { "type": "CanvasGroup", "alpha": 0.25, "interactable": false, "blocksRaycasts": false }
    ],
    "children": [
      { "name": "Icon", "components": [
        { "type": "RectTransform", "anchoredPosition": [12, 34], "sizeDelta": [64, 64] },
        { "type": "Image", "color": "#ff000080", "shape": 3, "cornerRadius": 8, "outlineWidth": 3, "outlineColor": "#00ff00",
          "useGradient": true, "gradientTop": "#ffffff", "gradientBottom": "#000000", "imageType": 2, "fillMethod": 2,
          "fillAmount": 0.4, "fillOrigin": 1, "fillClockwise": false, "raycastTarget": false, "sprite": "" } ] },
      { "name": "Label", "components": [
        { "type": "Text", "text": "开始比赛", "fontSize": 60, "alignment": 3, "bold": true, "outlineWidth": 4,
          "outlineColor": "#112233", "wrap": false, "lineSpacing": 1.5 } ] },
      { "name": "PlayBtn", "components": [
        { "type": "Image" },
        { "type": "Button", "targetGraphic": { "ref": "Icon" }, "interactable": false, "fadeDuration": 0 } ] },
      { "name": "List", "components": [
        { "type": "LoopScrollRect", "content": { "ref": "List/Content" }, "totalCount": -1, "spacing": 8, "horizontalList": true } ],
        "children": [ { "name": "Content", "components": [ { "type": "RectTransform" } ] } ] },
      { "name": "Rows", "components": [
        { "type": "VerticalLayoutGroup", "padding": { "left": 1, "right": 2, "top": 3, "bottom": 4 }, "spacing": 6, "childAlignment": 4 },
        { "type": "ContentSizeFitter", "verticalFit": 2 } ] }
    ]
  })");
  auto* canvas = MakeCanvas();
  engine::GameObject* panel = engine::Instantiate("UI/ProbePanel", &canvas->GetTransform());
  ASSERT_NE(panel, nullptr);
  auto* rt = panel->GetComponent<engine::RectTransform>();
  // Anchors from 0 to 1 stretch the panel over the canvas and sizeDelta is added to that: 1920 -
  // 20 = 1900.
  EXPECT_NEAR(rt->WorldRect().width, 1900, 1e-3f);
  auto* group = panel->GetComponent<engine::CanvasGroup>();
  EXPECT_FLOAT_EQ(group->Alpha(), 0.25f);
  EXPECT_FALSE(group->Interactable());
  EXPECT_FALSE(group->BlocksRaycasts());

  auto* icon = panel->GetTransform().Find("Icon")->GetGameObject().GetComponent<engine::Image>();
  // The fourth hex pair is alpha: 0x80 is 128, so 128 / 255, about 0.5.
  EXPECT_EQ(icon->GetColor(), engine::Color::Hex(0xff0000, 128 / 255.0f));
  EXPECT_EQ(icon->Shape(), engine::ImageShape::Star);
  EXPECT_EQ(icon->Type(), engine::ImageType::Filled);
  EXPECT_EQ(icon->GetFillMethod(), engine::FillMethod::Radial360);
  EXPECT_FLOAT_EQ(icon->FillAmount(), 0.4f);
  EXPECT_EQ(icon->FillOrigin(), 1);
  EXPECT_FALSE(icon->FillClockwise());
  EXPECT_FALSE(icon->RaycastTarget());
  EXPECT_TRUE(icon->UseGradient());

  auto* label = panel->GetTransform().Find("Label")->GetGameObject().GetComponent<engine::Text>();
  EXPECT_EQ(label->GetText(), "开始比赛");
  EXPECT_EQ(label->Alignment(), engine::TextAnchor::MiddleLeft);
  EXPECT_TRUE(label->Bold());
  EXPECT_FALSE(label->Wrap());
  EXPECT_FLOAT_EQ(label->OutlineWidth(), 4);
  EXPECT_FLOAT_EQ(label->LineSpacing(), 1.5f);

  auto* button = panel->GetTransform().Find("PlayBtn")->GetGameObject().GetComponent<engine::Button>();
  // The reference names an object, but the field receives that object's Image, the one in this
  // panel's own tree.
  EXPECT_EQ(button->TargetGraphic(), icon);
  EXPECT_FALSE(button->Interactable());

  auto* list = panel->GetTransform().Find("List")->GetGameObject().GetComponent<engine::LoopScrollRect>();
  EXPECT_EQ(list->TotalCount(), -1);
  EXPECT_FLOAT_EQ(list->Spacing(), 8);
  EXPECT_TRUE(list->IsHorizontalList());
  // The template sets neither of these two: horizontalList alone switches scrolling to the
  // horizontal axis.
  EXPECT_TRUE(list->Horizontal());
  EXPECT_FALSE(list->Vertical());
  EXPECT_EQ(list->Content(), panel->GetTransform().Find("List/Content")->GetGameObject().GetComponent<engine::RectTransform>());

  auto* rows = panel->GetTransform().Find("Rows")->GetGameObject().GetComponent<engine::VerticalLayoutGroup>();
  EXPECT_FLOAT_EQ(rows->Padding().bottom, 4);
  EXPECT_FLOAT_EQ(rows->Spacing(), 6);
  EXPECT_EQ(rows->ChildAlignment(), engine::TextAnchor::MiddleCenter);
  // Axis 1 is vertical, so top 3 + bottom 4 = 7; the spacing of 6 adds nothing without children.
  EXPECT_FLOAT_EQ(rows->PreferredSize(1), 7);  // no rows yet: the padding alone
}

TEST_F(TemplateTest, WrongFieldTypesAreRefusedNamingTheFileAndField) {
  WriteAsset("UI/BadPanel.json", R"({ "name": "Bad", "components": [ { "type": "Text", "fontSize": "big" } ] })");
  // Caught by hand because the message itself has to be checked; EXPECT_THROW would only prove the
  // type.
  try {
    engine::Instantiate("UI/BadPanel");
    FAIL() << "a text size given as a word was accepted";
  } catch (const engine::SceneFileError& e) {
    EXPECT_NE(std::string(e.what()).find("fontSize"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("BadPanel"), std::string::npos) << e.what();
  }
}

TEST_F(TemplateTest, UiTweensFadeOnRealTimeAndDieWithTheirWidget) {
  // The qualification banner: its header fades in over 0.5 s of real time while paused.
  auto* canvas = MakeCanvas();
  auto* header = MakeBox(*canvas, "Header", {960, 540}, {400, 100}, false)->GetGameObject().AddComponent<engine::Text>();
  header->SetColor(header->GetColor().WithAlpha(0));
  // Scaled time stands still from here on, so a tween can advance only because SetUpdate(true)
  // puts it on real time.
  Eng().GetClock().SetTimeScale(0);
  engine::Tween fade = engine::UITween::Fade(*header, 1.0f, 0.5f).SetUpdate(true);
  // 4 x 0.125 = 0.5 s, the whole fade; 0.125 is exact in binary, so the sum does not fall short by
  // rounding.
  Step(4, 0.125f);
  EXPECT_FLOAT_EQ(header->GetAlpha(), 1.0f);
  EXPECT_TRUE(fade.IsComplete());

  auto* box = MakeBox(*canvas, "Box", {100, 100}, {10, 10});
  engine::Tween move = engine::UITween::AnchorPos(*box, {300, 100}, 1.0f).SetUpdate(true).SetEase(engine::Ease::Linear);
  // Half of the linear one-second move: 100 + (300 - 100) x 0.5 = 200. The object is then
  // destroyed with the other half still to run.
  Step(4, 0.125f);
  EXPECT_FLOAT_EQ(box->AnchoredPosition().x, 200);
  engine::Object::Destroy(&box->GetGameObject());
  Step(1, 0.125f);
  EXPECT_FALSE(move.IsActive());
  // Inactive yet not complete tells a tween that was cut off from one that reached its end.
  EXPECT_FALSE(move.IsComplete());
}

}  // namespace
}  // namespace qmtest
