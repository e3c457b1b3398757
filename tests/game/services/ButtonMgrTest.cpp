// Store buttons: which ones each channel shows, the age mark, click forwarding and the
// language switch.
#include <gtest/gtest.h>

#include "engine/io/LogCapture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/LocalizationManager.h"
#include "game/services/ButtonMgr.h"
#include "game/services/Constant.h"
#include "support/GameFixture.h"

namespace {

class ButtonMgrTest : public qmtest::GameTest {
 protected:
  // Fills in the fields that the buttons' answers come from. Call it before Make, so that a button
  // finds its channel, reward flag and age when it starts.
  Constant& Bridge(const std::string& channel, bool reward = true, int age = 8) {
    Constant& c = MakeBridge(false);  // off the device: the bridge answers from its fields
    c.sChannel = channel;
    c.bReward = reward;
    c.nAge = age;
    return c;
  }
  ButtonMgr* Make(BTN kind) {
    auto* go = engine::GameObject::Create("StoreBtn");
    // The object stays inactive until its kind and both children are in place, so the manager does
    // not start on a half-built button.
    go->SetActive(false);
    go->AddComponent<engine::Button>();
    auto* mgr = go->AddComponent<ButtonMgr>();
    mgr->name = kind;
    auto* img = engine::GameObject::Create("img");
    img->GetTransform().SetParent(&go->GetTransform(), false);
    img->AddComponent<engine::Image>();
    auto* text = engine::GameObject::Create("Text");
    text->GetTransform().SetParent(&go->GetTransform(), false);
    text->AddComponent<engine::Text>();
    go->SetActive(true);
    return mgr;
  }
  static bool Shown(ButtonMgr* m) { return m->GetGameObject().ActiveSelf(); }
  // Works only for the child names that Make creates, "img" and "Text"; the result of the search
  // is used unchecked.
  static engine::GameObject& Child(ButtonMgr* m, const char* name) { return m->GetTransform().Find(name)->GetGameObject(); }
};

TEST_F(ButtonMgrTest, EachChannelShowsItsButtons) {
  // The order must match the columns of the table, because results are compared by index.
  const std::vector<BTN> kinds = {BTN::MOREGAME, BTN::YINSI, BTN::KEFU, BTN::EXIT, BTN::AGE, BTN::LANG};
  // MOREGAME, YINSI, KEFU, EXIT, AGE, LANG
  const std::vector<std::pair<std::string, std::vector<bool>>> table = {
      {"oppo", {true, true, true, true, false, false}},   {"vivo", {false, true, true, true, true, false}},
      {"xiaomi", {false, true, false, true, true, false}}, {"hw", {false, true, false, true, false, true}},
      {"hwedu", {false, true, true, true, false, false}},  {"none", {false, false, false, true, false, false}},
      {"overseas", {false, false, false, true, false, false}},
  };
  for (const auto& [channel, shown] : table) {
    // A live bridge is not replaced by a later one, so without this reset every round would still
    // answer for the first channel.
    Constant::Reset();
    Bridge(channel);
    std::vector<ButtonMgr*> made;
    for (BTN k : kinds) made.push_back(Make(k));
    // The buttons settle whether they show during this frame. For "none" and "overseas" only EXIT
    // is left, and LANG shows for "hw" alone.
    Step(1);
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(Shown(made[i]), shown[i]) << channel << " kind " << static_cast<int>(kinds[i]);
  }
  // The video button follows the bridge's reward flag on any channel.
  for (bool reward : {true, false}) {
    Constant::Reset();
    Bridge("oppo", reward);
    ButtonMgr* video = Make(BTN::REWARD);
    Step(1);
    EXPECT_EQ(Shown(video), reward);
  }
}

TEST_F(ButtonMgrTest, AgeMarkShowsTheAgePictureOrOnlyTheTextFromEighteen) {
  Bridge("vivo", true, 12);
  // The age becomes the last part of the sprite path: 12 gives "My/Textrues/12".
  ButtonMgr* young = Make(BTN::AGE);
  Step(1);
  EXPECT_TRUE(Shown(young));
  EXPECT_FALSE(Child(young, "Text").ActiveSelf());
  EXPECT_TRUE(Child(young, "img").ActiveSelf());
  EXPECT_EQ(Child(young, "img").GetComponent<engine::Image>()->Sprite(), "My/Textrues/12");
  EXPECT_NE(Child(young, "img").GetComponent<engine::Image>()->Texture(), nullptr);  // the picture exists

  Constant::instance->nAge = 18;
  // Made after the age has changed, so that the new mark starts with 18: the picture is hidden and
  // the text takes its place.
  ButtonMgr* adult = Make(BTN::AGE);
  Step(1);
  EXPECT_TRUE(Shown(adult));
  EXPECT_FALSE(Child(adult, "img").ActiveSelf());
  EXPECT_TRUE(Child(adult, "Text").ActiveSelf());

  Constant::instance->nAge = 5;  // no picture for this age: the mark shows none
  ButtonMgr* none = Make(BTN::AGE);
  Step(1);
  EXPECT_EQ(Child(none, "img").GetComponent<engine::Image>()->Sprite(), "");
}

TEST_F(ButtonMgrTest, ClicksGoToTheBridgeAndTheLanguageSwitchToggles) {
  Constant& bridge = Bridge("oppo");
  // In test mode the channel reads as "none", for which the MOREGAME button is hidden.
  bridge.isTest = false;
  ButtonMgr* more = Make(BTN::MOREGAME);
  ButtonMgr* video = Make(BTN::REWARD);
  Step(1);
  {
    engine::LogCapture cap;
    more->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(cap.Contains("moreGame"));
    video->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(cap.Contains("openVideo"));
    EXPECT_TRUE(cap.Contains("激励回调成功"));  // off the device the video pays at once
  }
  // Only "zh" turns into "en". Every other case here, a language that is neither of the two or no
  // stored one, goes to "zh".
  const std::vector<std::pair<std::string, std::string>> langs = {{"zh", "en"}, {"en", "zh"}, {"", "zh"}, {"fr", "zh"}};
  for (const auto& [before, after] : langs) {
    // The empty string stands for a missing key, so the key is removed and not stored empty.
    if (before.empty()) Store().DeleteKey("lang");
    else Store().SetString("lang", before);
    // Called on a MOREGAME button: the switch does not depend on the button's kind. It has to
    // change the stored language and the running manager together.
    more->changeLang();
    EXPECT_EQ(Store().GetString("lang"), after) << before;
    EXPECT_EQ(LocalizationManager::GetInstance().language, after) << before;
  }
}

}  // namespace
