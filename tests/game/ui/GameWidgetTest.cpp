// The small components on widgets: localized labels and pictures, the click sound and
// the button that reports press and release.
#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/AudioController.h"
#include "game/core/LocalizationImage.h"
#include "game/core/LocalizationManager.h"
#include "game/core/LocalizationText.h"
#include "game/core/RealAssets.h"
#include "game/core/TestWav.h"
#include "game/ui/ButtonSound.h"
#include "game/ui/SuperButton.h"
#include "support/GameFixture.h"

namespace {

// Builds small widgets in code on a running engine, changes one thing at a time and steps a frame
// before looking at the result. Labels and pictures catch up with the key and the language during
// a frame, so a Step must stand between such a change and its check, while the click sound is
// checked straight after Click. The SuperButton tests inject raw touch or mouse events and note
// each listener call as a word in a vector, so the order is compared as well as the presence.
class GameWidgetTest : public qmtest::GameTest {
 protected:
  // Returns the Text, not the LocalizationText, so a test that wants to change the key later goes
  // back through GetGameObject().
  engine::Text* Label(const std::string& key) {
    auto* go = engine::GameObject::Create("Label");
    auto* text = go->AddComponent<engine::Text>();
    go->AddComponent<LocalizationText>()->key = key;
    return text;
  }
};

TEST_F(GameWidgetTest, LabelsFollowTheLanguageWithinAFrame) {
  engine::Text* off = Label("off");
  engine::Text* missing = Label("no_such_key");
  // The placeholder makes the empty string below a real result: it shows that a missing key clears
  // the text instead of leaving it.
  missing->SetText("placeholder");
  Step(1);
  EXPECT_EQ(off->GetText(), "关");
  EXPECT_EQ(missing->GetText(), "");
  LocalizationManager::GetInstance().setLang("en");
  Step(1);
  EXPECT_EQ(off->GetText(), "Off");
  // Neither key nor language changes here, so the next frame must write the text again even when
  // the lookup has nothing new to give.
  off->SetText("changed by hand");
  Step(1);
  EXPECT_EQ(off->GetText(), "Off");
  // A label keeps what its key found: each of these must make it look again.
  off->GetGameObject().GetComponent<LocalizationText>()->key = "on";  // a new key
  Step(1);
  EXPECT_EQ(off->GetText(), "On");
  LocalizationManager::GetInstance().language = "zh";  // the language written directly, as a restore does
  Step(1);
  EXPECT_EQ(off->GetText(), "开");
  LocalizationManager::Reset();  // a new table in place of the one the label looked in
  // The new manager takes its language from the store, so "en" has to be there before the next
  // frame. The label then goes from 开 to On with its key untouched.
  Store().SetString("lang", "en");
  Step(1);
  EXPECT_EQ(off->GetText(), "On");
  EXPECT_EQ(missing->GetText(), "");
}

TEST_F(GameWidgetTest, PictureOfTheStoredLanguageShowsFromTheFirstFrame) {
  Store().SetString("lang", "en");
  auto* go = engine::GameObject::Create("Logo");
  // Kept inactive until both paths are filled in, so the component first goes live with zh and en
  // set and the first frame can already be right.
  go->SetActive(false);
  auto* image = go->AddComponent<engine::Image>();
  auto* loc = go->AddComponent<LocalizationImage>();
  loc->zh = "My/Textrues/logo_zh";
  loc->en = "My/Textrues/logo_en";
  go->SetActive(true);
  Step(1);
  EXPECT_EQ(image->Sprite(), "My/Textrues/logo_en");
  // Here key holds the language last applied, not a text key. It moves on to "fr" below even
  // though no picture exists for that language.
  EXPECT_EQ(loc->key, "en");
  LocalizationManager::GetInstance().setLang("zh");
  Step(1);
  EXPECT_EQ(image->Sprite(), "My/Textrues/logo_zh");
  // A picture set by hand tells "left alone" from a fallback: had the component gone back to zh
  // for an unknown language, logo_zh would return here.
  image->SetSprite("Sprite/other");
  LocalizationManager::GetInstance().setLang("fr");  // no picture for it: left alone
  Step(1);
  EXPECT_EQ(image->Sprite(), "Sprite/other");
  EXPECT_EQ(loc->key, "fr");
}

TEST_F(GameWidgetTest, ClickingAButtonWithASoundPlaysTheClickEffect) {
  qmtest::CopyRealAssets({"GameConfig", "Controller"}, [&](auto& p, auto& t) { WriteAsset(p, t); });
  // The clip must exist before the click asks for it. The clip's name checked below is this path
  // without the extension.
  WriteAsset("Audio/button_click.wav", qmtest::Wav(0.2f));
  auto* go = engine::GameObject::Create("Button");
  go->AddComponent<engine::Image>();
  auto* button = go->AddComponent<engine::Button>();
  go->AddComponent<Quillmarch::UI::ButtonSound>();
  button->Click();
  auto* audio = Quillmarch::AudioController::Instance();
  ASSERT_NE(audio, nullptr);
  // One click takes one source from the pool. It is an ASSERT because the next lines index element
  // 0.
  ASSERT_EQ(audio->seAudioSourcePool.size(), 1u);
  EXPECT_TRUE(audio->seAudioSourcePool[0]->IsPlaying());
  EXPECT_EQ(audio->seAudioSourcePool[0]->Clip()->Name(), "Audio/button_click");
}

TEST_F(GameWidgetTest, SuperButtonReportsPressAndReleaseOfAFinger) {
  auto* canvas = engine::GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
  auto* rt = engine::RectTransform::Create("Jump", &canvas->GetTransform());
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetAnchoredPosition({200, 200});
  rt->SetSizeDelta({100, 100});
  rt->GetGameObject().AddComponent<engine::Image>();
  auto* sb = rt->GetGameObject().AddComponent<SuperButton>();
  std::vector<std::string> seen;
  sb->onEnter.AddListener([&] { seen.push_back("enter"); });
  sb->onExit.AddListener([&] { seen.push_back("exit"); });
  sb->onDown.AddListener([&] { seen.push_back("down"); });
  sb->onUp.AddListener([&] { seen.push_back("up"); });
  auto& input = Eng().GetModule<engine::Input>();
  // Layout counts y up from the bottom and pointer events count it down from the top, so 200 up in
  // a 1080 high window is 1080 - 200 = 880.
  input.InjectTouch(0, engine::PointerPhase::Down, {200, 1080 - 200});
  Step(1);
  input.InjectTouch(0, engine::PointerPhase::Move, {600, 1080 - 200});  // slides off, still held
  Step(1);
  input.InjectTouch(0, engine::PointerPhase::Up, {600, 1080 - 200});
  Step(1);
  // Sliding off gives "exit" while the finger is still down, and the later release is still
  // reported although it happens 400 pixels away, because the press began on this button.
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down", "exit", "up"}));
}

TEST_F(GameWidgetTest, SuperButtonTakesTheMouseAsAFingerOnlyWhileItsButtonIsHeld) {
  auto* canvas = engine::GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
  auto* rt = engine::RectTransform::Create("Jump", &canvas->GetTransform());
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetAnchoredPosition({200, 200});
  rt->SetSizeDelta({100, 100});
  rt->GetGameObject().AddComponent<engine::Image>();
  auto* sb = rt->GetGameObject().AddComponent<SuperButton>();
  std::vector<std::string> seen;
  sb->onEnter.AddListener([&] { seen.push_back("enter"); });
  sb->onDown.AddListener([&] { seen.push_back("down"); });
  auto& input = Eng().GetModule<engine::Input>();
  const engine::Vector2 on{200, 1080 - 200}, off{600, 1080 - 200};
  using Script = std::function<void()>;
  // Each act starts with the cursor off the button and nothing held. Its last event needs no Step
  // of its own, since the loop steps once after it.
  struct Case {
    const char* what;
    Script act;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a bare hover", [&] { input.InjectMouseMove(on); }, {}},
      {"a click on the button the cursor rests on",
       [&] {
         // The hover gets a whole frame to itself and must report nothing, so "enter" and "down"
         // both come from the press that follows.
         input.InjectMouseMove(on);
         Step(1);
         input.InjectMouseButton(0, true, on);
         Step(1);
         input.InjectMouseButton(0, false, on);
       },
       {"enter", "down"}},
      {"a click that lands from elsewhere", [&] { input.InjectMouseButton(0, true, on); }, {"enter", "down"}},
      {"a held button sliding on",
       [&] {
         // The press lands at x 600, off the button, and then slides to x 200: that enters the
         // button but is no press of it, so "down" is missing.
         input.InjectMouseButton(0, true, off);
         Step(1);
         input.InjectMouseMove(on);
       },
       {"enter"}},
      {"the right button held",
       [&] {
         // The same slide as the case before, with button 1 in place of 0, reports nothing: the
         // right button does not make the mouse a finger.
         input.InjectMouseButton(1, true, off);
         Step(1);
         input.InjectMouseMove(on);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Some cases end with a button held on the widget. Moving off and releasing both buttons, with
    // a Step before the clear, keeps what that reports out of the next case.
    input.InjectMouseMove(off);  // start away from the button, all released
    input.InjectMouseButton(0, false, off);
    input.InjectMouseButton(1, false, off);
    Step(1);
    seen.clear();
    c.act();
    Step(1);
    EXPECT_EQ(seen, c.expected);
  }
}

}  // namespace
