// The pause menu's switches and ways out, the revival offer and the star offer, with
// rewarded videos that pay or never pay through the fake SDK.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/ConfigModel.h"
#include "game/core/GameCommands.h"
#include "game/core/GameProj.h"
#include "game/core/PlayerModel.h"
#include "game/ui/GameMenuPanel.h"
#include "game/ui/GameUI.h"
#include "game/ui/GetMoneyPanel.h"
#include "game/ui/PanelText.h"
#include "game/ui/ResurrectionPanel.h"
#include "support/FakeSdk.h"
#include "support/GameFixture.h"
#include "support/PanelHelpers.h"

using namespace Quillmarch;
using namespace Quillmarch::UI;

namespace {

// Opens the in-game panels through GameUI, works their buttons by click or key, and checks the
// clock's time scale, whether the panel is still there and which calls the fake SDK recorded. A
// video pays only when a test calls Pay, so the state between the click and the reward can be
// examined. Where the fake SDK is used it is installed before the bridge is made. Closing takes
// some frames, so steps stand between a hide and the check that the panel is gone, while the clock
// is checked at once.
class InGameMenusTest : public qmtest::GameTest {
 protected:
  template <class T>
  T& Show() { return *GameUI::Instance()->ShowPanel<T>(); }
  template <class T>
  bool Alive() {
    // A panel already marked for destruction counts as gone, so the answer does not depend on when
    // the engine really removes it.
    for (auto* p : engine::FindObjectsOfType<T>(true))
      if (!p->IsDestroyPending()) return true;
    return false;
  }
  float Rate() { return Eng().GetClock().TimeScale(); }
  ConfigModel& Config() { return GameProj::Interface().GetModel<ConfigModel>(); }
  int Stars() { return GameProj::Interface().GetModel<PlayerModel>().starCount.Value(); }
  static std::string SwitchText(engine::Button* b) { return qmtest::TextOf(PanelText::FindLabel(b->GetGameObject())); }
  static std::string SwitchSprite(engine::Button* b) { return b->GetComponent<engine::Image>()->Sprite(); }
};

TEST_F(InGameMenusTest, PauseMenuSwitchesFlipBetweenOffAndFullAndShowKaiGuan) {
  // Pointers to members let the same steps run for music and for effects; stored is the key under
  // which that volume is saved.
  struct Case {
    const char* name;
    engine::Bindable<float> ConfigModel::*volume;
    engine::Button* (GameMenuPanel::*button)() const;
    const char* stored;
  };
  for (const Case& c : {Case{"music", &ConfigModel::bgmVolume, &GameMenuPanel::BgmBtn, "bgmVolume"},
                        Case{"effects", &ConfigModel::seVolume, &GameMenuPanel::SeBtn, "seVolume"}}) {
    SCOPED_TRACE(c.name);
    (Config().*c.volume).SetValue(0.4f);
    GameMenuPanel& menu = Show<GameMenuPanel>();
    engine::Button* sw = (menu.*c.button)();
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(SwitchText(sw), "开");  // anything but 0 counts as on
    EXPECT_EQ(SwitchSprite(sw), menu.m_OpenImage);
    sw->Click();
    EXPECT_EQ((Config().*c.volume).Value(), 0.0f);
    // The default of -1 keeps a missing entry apart from a stored 0, so this proves that the
    // switch really saved its value.
    EXPECT_EQ(Store().GetFloat(c.stored, -1.0f), 0.0f);
    EXPECT_EQ(SwitchText(sw), "关");
    EXPECT_EQ(SwitchSprite(sw), menu.m_CloseImage);
    sw->Click();
    // Switching on again gives full volume, not the earlier level: 0.4 went to 0 and comes back as
    // 1.
    EXPECT_EQ((Config().*c.volume).Value(), 1.0f);
    EXPECT_EQ(SwitchText(sw), "开");
    EXPECT_EQ(SwitchSprite(sw), menu.m_OpenImage);
    // Hidden and given ten frames, so the second case does not meet the first case's menu while it
    // is still closing.
    menu.HidePanel();
    Step(10);
  }
}

TEST_F(InGameMenusTest, PauseMenuStopsTheClockAndItsCloseButtonResumesIt) {
  GameMenuPanel& menu = Show<GameMenuPanel>();
  EXPECT_EQ(Rate(), 0.0f);
  Step(10);  // the fade-in runs on real time
  EXPECT_EQ(menu.Alpha(), 1.0f);
  menu.CloseBtn()->Click();
  // Time runs again from the click itself, before the menu has faded out.
  EXPECT_EQ(Rate(), 1.0f);
  Step(10);
  EXPECT_FALSE(Alive<GameMenuPanel>());
}

TEST_F(InGameMenusTest, PauseMenuHomeButtonLoadsTheMainMenuWithTheClockRunning) {
  MakeBridge(true);
  GameMenuPanel& menu = Show<GameMenuPanel>();
  // The clock has to stand still here, or the rate of 1 after the load would prove nothing.
  ASSERT_EQ(Rate(), 0.0f);
  menu.HomeBtn()->Click();
  Step(3);
  EXPECT_EQ(Eng().Scenes().ActiveSceneName(), "MainMenu");
  EXPECT_EQ(Rate(), 1.0f);
  EXPECT_FALSE(Alive<GameMenuPanel>());
}

TEST_F(InGameMenusTest, RevivalOfferAgreeStaysOpenUntilTheCallersVideoPaysCancelCloses) {
  auto sdk = qmtest::FakeSdk::Install();
  MakeBridge(false);
  ResurrectionPanel& offer = Show<ResurrectionPanel>();
  EXPECT_EQ(Rate(), 0.0f);
  // The offer's caption asks the channel for the label language; the bridge is told the state.
  std::vector<std::string> told;
  for (const auto& c : sdk->calls)
    if (c != "getChannel") told.push_back(c);
  // The remaining calls are compared as a whole list, so telling the bridge the state twice would
  // fail as well.
  EXPECT_EQ(told, std::vector<std::string>{"changeState(10)"});

  // The revival step's handler: a video, and on its reward the revival and the hide.
  int agreed = 0, revived = 0;
  offer.agreeEvent.AddListener([&] {
    ++agreed;
    Constant::instance->openVideo([&] {
      ++revived;
      // The offer is hidden by type from inside the reward callback, which makes the caller, not
      // the panel, responsible for closing after a yes.
      GameUI::Instance()->HidePanel<ResurrectionPanel>();
    });
  });
  offer.AgreeBtn()->Click();
  offer.AgreeBtn()->Click();
  Step(10);
  EXPECT_EQ(agreed, 2);  // every click raises it again
  EXPECT_EQ(revived, 0);  // the video never paid: the offer stays and the clock stands
  EXPECT_TRUE(Alive<ResurrectionPanel>());
  EXPECT_EQ(Rate(), 0.0f);
  sdk->Pay();
  // Two clicks asked for a video twice, yet one Pay runs the reward once, so revived is 1 and not
  // 2.
  EXPECT_EQ(revived, 1);
  EXPECT_EQ(Rate(), 1.0f);
  Step(10);
  EXPECT_FALSE(Alive<ResurrectionPanel>());

  ResurrectionPanel& again = Show<ResurrectionPanel>();
  int cancelled = 0;
  // This listener only counts. The offer closes itself and restarts the clock on cancel, unlike on
  // agree, where the handler above had to hide it.
  again.cancelEvent.AddListener([&] { ++cancelled; });
  Step(10);
  again.CancelBtn()->Click();
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(Rate(), 1.0f);
  Step(10);
  EXPECT_FALSE(Alive<ResurrectionPanel>());
}

TEST_F(InGameMenusTest, StarOfferClosesBeforeTheVideoAndPaysOnlyWithItsReward) {
  auto sdk = qmtest::FakeSdk::Install();
  MakeBridge(false);
  const int before = Stars();
  GetMoneyPanel& offer = Show<GetMoneyPanel>();
  // The full list is compared here without a filter: this offer makes no getChannel call, unlike
  // the revival offer.
  EXPECT_EQ(sdk->calls, std::vector<std::string>{"changeState(7)"});
  Step(10);
  offer.AgreeBtn()->Click();
  EXPECT_EQ(sdk->Videos(), 1);
  Step(10);
  EXPECT_FALSE(Alive<GetMoneyPanel>());
  EXPECT_EQ(Stars(), before);  // not watched: nothing
  // The panel is already gone when the reward arrives, so the payment must not depend on it. The
  // 500 stars have to reach both the model and the store.
  sdk->Pay();
  EXPECT_EQ(Stars(), before + 500);
  EXPECT_EQ(Store().GetInt("starCount"), before + 500);

  GetMoneyPanel& second = Show<GetMoneyPanel>();
  Step(10);
  second.CancelBtn()->Click();
  Step(10);
  EXPECT_FALSE(Alive<GetMoneyPanel>());
  // Still the one video from the first offer: declining the second asked for none.
  EXPECT_EQ(sdk->Videos(), 1);
}

TEST_F(InGameMenusTest, OffersAnswerTheKeysEnterAgreesAndEscapeDeclines) {
  auto sdk = qmtest::FakeSdk::Install();
  MakeBridge(false);
  auto& input = Eng().GetModule<engine::Input>();
  // The twelve frames after the release let a panel closed by the key finish going away before the
  // caller looks for it.
  auto press = [&](engine::Key k) {
    input.InjectKey(k, true);
    Step(1);
    input.InjectKey(k, false);
    Step(12);
  };
  {
    SCOPED_TRACE("revival offer");
    int agreed = 0, cancelled = 0;
    ResurrectionPanel& offer = Show<ResurrectionPanel>();
    // These listeners only count and open no video, which is why the video count is still 0 in the
    // star part below.
    offer.agreeEvent.AddListener([&] { ++agreed; });
    offer.cancelEvent.AddListener([&] { ++cancelled; });
    Step(2);
    press(engine::Key::Enter);
    EXPECT_EQ(agreed, 0) << "the first press shows where the focus is";
    press(engine::Key::Enter);
    EXPECT_EQ(agreed, 1);
    EXPECT_TRUE(Alive<ResurrectionPanel>()) << "agree leaves the offer to the caller";
    press(engine::Key::Escape);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(Alive<ResurrectionPanel>());
    EXPECT_EQ(Rate(), 1.0f);
  }
  {
    SCOPED_TRACE("star offer");
    Show<GetMoneyPanel>();
    Step(2);
    press(engine::Key::Escape);
    EXPECT_FALSE(Alive<GetMoneyPanel>());
    EXPECT_EQ(sdk->Videos(), 0);
    Show<GetMoneyPanel>();
    Step(2);
    press(engine::Key::Enter);
    // The first Enter only shows the focus and the second one agrees, so two presses give a single
    // video.
    press(engine::Key::Enter);
    EXPECT_FALSE(Alive<GetMoneyPanel>());
    EXPECT_EQ(sdk->Videos(), 1);
  }
}

}  // namespace
