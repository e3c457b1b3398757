// The menu screens: the three ways to start a match and the map-mode cards (the queues
// they build), the store's two lists and what touching a row does, the task list's two
// row looks and collecting a reward, the settings toggles.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Application.h"
#include "engine/io/LogCapture.h"
#include "engine/io/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/ConfigModel.h"
#include "game/core/GameProj.h"
#include "game/core/PlayerModel.h"
#include "game/core/TaskModel.h"
#include "game/core/TaskProgressCommand.h"
#include "game/flow/GamePlaySystem.h"
#include "game/services/Constant.h"
#include "game/services/DistributionSdk.h"
#include "game/ui/ConfigPanel.h"
#include "game/ui/GameUI.h"
#include "game/ui/GetMoneyPanel.h"
#include "game/ui/MainMenuPanel.h"
#include "game/ui/MapModeItem.h"
#include "game/ui/MapModePanel.h"
#include "game/ui/StoreItem.h"
#include "game/ui/StorePanel.h"
#include "game/ui/TaskPanel.h"
#include "game/ui/TaskPanelItem.h"
#include "support/FakeSdk.h"
#include "support/GameFixture.h"

using namespace Quillmarch;
using namespace Quillmarch::UI;

namespace {

using Names = std::vector<std::string>;

// Gives the menu tests short ways to reach the UI root, the container and the player model, and to
// press a button by its path. The accessors look their object up again on every call because
// Restart replaces the root and the container, so a reference taken before a restart must not be
// used after it. The usual path is to write saved values, show a panel, click, and read the result
// from the model, the queue or the rows. StoreTest and TaskPanelTest add helpers that write saves
// and collect rows.
class MenuTest : public qmtest::GameTest {
 protected:
  GameUI& UIRoot() { return *GameUI::Instance(); }
  GameProj& Proj() { return GameProj::Interface(); }
  PlayerModel& Player() { return Proj().GetModel<PlayerModel>(); }
  // Copies the names out in queue order, so whole queues can be compared by value and a later
  // click that rebuilds the queue leaves earlier copies alone.
  Names Queue() {
    Names names;
    for (auto& e : Proj().GetSystem<GamePlaySystem>().GameQueue()) names.push_back(e.game->gameName);
    return names;
  }
  /// A fresh start: every screen gone and the container made anew on the same store.
  void Restart() {
    // Destruction takes effect with the step, so the old screens go while their container still
    // exists. Resetting the container first would leave live panels holding on to a replaced one.
    engine::Object::Destroy(&UIRoot().GetGameObject());
    Step(1);
    GameUI::Reset();
    GameProj::ResetInstance();
  }
  // The path is relative to the root's transform and has to match the object names exactly. Null
  // comes back both for a path that finds nothing and for an object without a Button.
  static engine::Button* Btn(engine::Component& root, const std::string& path) {
    engine::Transform* t = root.GetTransform().Find(path);
    return t ? t->GetGameObject().GetComponent<engine::Button>() : nullptr;
  }
};

// ---------------------------------------------------------------- starting a match

TEST_F(MenuTest, TheThreeWaysToStartAMatchBuildTheirQueues) {
  MakeBridge(true);
  MainMenuPanel& menu = *UIRoot().ShowPanel<MainMenuPanel>();
  // One way to start: the button's path, each complete queue it may build, and whether the
  // platform is Web. Order inside a queue counts, since the names are compared as vectors.
  struct Way {
    const char* button;
    std::set<Names> allowed;
    bool web;
  };
  // The match button draws its middle game, Ice or Avoid, between a fixed first and last game; a
  // browser build has the same two draws with the _WebGL names. The Pac-Man button draws one of
  // two single-game queues.
  const std::vector<Way> ways = {
      {"PlayBtns/MatchModeBtn", {{"Race", "Ice", "Last"}, {"Race", "Avoid", "Last"}}, false},
      {"PlayBtns/MatchModeBtn", {{"Race_WebGL", "Ice_WebGL", "Last_WebGL"}, {"Race_WebGL", "Avoid_WebGL", "Last_WebGL"}}, true},
      {"PlayBtns/PacManModeBtn", {{"Pac_GoldRush"}, {"Pac_Sand"}}, false},
  };
  for (const auto& way : ways) {
    engine::Application::SetPlatform(way.web ? engine::RuntimePlatform::Web : engine::RuntimePlatform::Desktop);
    std::set<Names> seen;
    // The seeds are fixed, so the draws repeat from run to run. Seeding before each click ties one
    // draw to one seed, and the 24 results together must cover the allowed set exactly.
    for (uint64_t seed = 1; seed <= 24; ++seed) {
      engine::Random::SeedGlobal(seed);
      // Made anew for each click, so the message has to come from this click. A capture outside
      // the loop would be satisfied by the first one.
      engine::LogCapture cap;
      Btn(menu, way.button)->Click();
      EXPECT_TRUE(way.allowed.count(Queue())) << way.button << " " << Queue().front();
      EXPECT_TRUE(cap.Contains("changeState2"));
      seen.insert(Queue());
    }
    EXPECT_EQ(seen, way.allowed) << way.button;  // both draws occur
  }
  // Keeps the last step independent of whichever platform the final table row left behind.
  engine::Application::SetPlatform(engine::RuntimePlatform::Desktop);
  Btn(menu, "PlayBtns/MapModeBtn")->Click();
  EXPECT_NE(UIRoot().GetPanel<MapModePanel>(), nullptr);
}

TEST_F(MenuTest, MapModeCardsStartTheirListsAndTheWebListsInABrowserBuild) {
  MakeBridge(true);
  engine::LogCapture cap;
  MapModePanel& panel = *UIRoot().ShowPanel<MapModePanel>();
  Step(1);  // the cards wire their buttons when they start
  EXPECT_TRUE(cap.Contains("changeState8"));
  // The position in this table is the position of the card in the panel. The web name is chosen
  // game by game: the second card mixes Avoid_WebGL and Last_WebGL with plain Hexo, and the third
  // and fifth cards queue the same names on both platforms.
  const std::vector<std::pair<Names, Names>> cards = {
      {{"Race", "Ice", "Last"}, {"Race_WebGL", "Ice_WebGL", "Last_WebGL"}},
      {{"Avoid", "Hexo", "Last"}, {"Avoid_WebGL", "Hexo", "Last_WebGL"}},
      {{"Hexo"}, {"Hexo"}},
      {{"Ice"}, {"Ice_WebGL"}},
      {{"Pac_GoldRush"}, {"Pac_GoldRush"}},
  };
  auto items = panel.GetGameObject().GetComponentsInChildren<MapModeItem>();
  // Stops the test on a mismatch, because the loop indexes both lists with the same i.
  ASSERT_EQ(items.size(), cards.size());
  for (size_t i = 0; i < cards.size(); ++i) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Desktop);
    items[i]->AgreeBtn()->Click();
    EXPECT_EQ(Queue(), cards[i].first) << i;
    // The same card is pressed a second time without a reset, so the new list must replace the old
    // queue. Appending would give card 0 six names instead of three.
    engine::Application::SetPlatform(engine::RuntimePlatform::Web);
    items[i]->AgreeBtn()->Click();
    EXPECT_EQ(Queue(), cards[i].second) << i;
  }
}

// ---------------------------------------------------------------- store

class StoreTest : public MenuTest {
 protected:
  // Writes the three saved values straight to the store, so the tests call it before they open the
  // panel. The default worn skin is 10000001, which every test here also puts among the owned ids.
  void Own(std::vector<std::string> ids, int stars, const std::string& worn = "10000001") {
    Store().SetString("playerModels", PlayerModel::Encode(ids));
    Store().SetInt("starCount", stars);
    Store().SetString("currentModel", worn);
  }
  StorePanel& Open() { return *UIRoot().ShowPanel<StorePanel>(); }
  // A destroyed row stays a child of its list until the frame ends, so rows marked for destruction
  // are left out. Otherwise a list rebuilt in this frame would show old and new rows together.
  static std::vector<StoreItem*> Rows(engine::Transform* list) {
    std::vector<StoreItem*> rows;
    for (int i = 0; i < list->ChildCount(); ++i) {
      auto& go = list->GetChild(i)->GetGameObject();
      if (!go.IsDestroyPending()) rows.push_back(go.GetComponent<StoreItem>());
    }
    return rows;
  }
  // Keeps the order of the rows, so comparing the result checks the sorting as well as the
  // contents.
  static Names Ids(const std::vector<StoreItem*>& rows) {
    Names ids;
    for (auto* r : rows) ids.push_back(r->Data().uuid);
    return ids;
  }
  // Looks through the owned list first, then the locked one, and gives null when neither has the
  // id. The pointer is good only until the lists are rebuilt, so look the row up again after a
  // purchase.
  StoreItem* Row(StorePanel& store, const std::string& uuid) {
    for (auto* list : {store.UnlockedContent(), store.LockedContent()})
      for (auto* r : Rows(list))
        if (r->Data().uuid == uuid) return r;
    return nullptr;
  }
};

TEST_F(StoreTest, OwnedSkinsComeFirstAndEveryOtherSkinOnceAfterThem) {
  Own({"10000007", "10000001", "99999999", "10000011"}, 0);  // an id the catalogue lacks is skipped
  StorePanel& store = Open();
  auto owned = Rows(store.UnlockedContent());
  // Owned rows follow the order of the save, 7, 1, 11, and not the order of the ids.
  EXPECT_EQ(Ids(owned), (Names{"10000007", "10000001", "10000011"}));
  // The remaining nine ids in ascending order: with the three owned ones they make the twelve from
  // 10000001 to 10000012, each listed once.
  EXPECT_EQ(Ids(Rows(store.LockedContent())), (Names{"10000002", "10000003", "10000004", "10000005", "10000006", "10000008",
                                                     "10000009", "10000010", "10000012"}));
  for (auto* r : owned) {
    EXPECT_FALSE(r->PriceShown());
    EXPECT_FALSE(r->BadgeShown());
    EXPECT_EQ(r->WornShown(), r->Data().uuid == "10000001");
    EXPECT_EQ(r->GetGameObject().Name(), "UnlockedItem");
  }
  StoreItem* priced = Row(store, "10000003");
  EXPECT_TRUE(priced->PriceShown());
  EXPECT_EQ(priced->PriceText(), "200");
  EXPECT_FALSE(priced->BadgeShown());
  EXPECT_EQ(priced->Icon(), "ModelPreview/Icon_Lime");
  EXPECT_EQ(priced->GetGameObject().Name(), "LockedItem");
  // A skin unlocked by video carries the badge in place of a price, the reverse of the star-priced
  // row above.
  StoreItem* video = Row(store, "10000012");
  EXPECT_FALSE(video->PriceShown());
  EXPECT_TRUE(video->BadgeShown());
}

TEST_F(StoreTest, TouchingARowWearsBuysOrOffersStars) {
  struct Case {
    const char* name;
    int stars;
    const char* uuid;
    int starsAfter;
    const char* wornAfter;
    bool ownedAfter;
    bool offer;
  };
  // The skin 10000003 costs 200 stars. With 150 the purchase fails and nothing but the offer
  // appears; 250 leaves 250 - 200 = 50; exactly 200 is enough and leaves 0. Wearing an owned skin
  // leaves the 100 stars untouched.
  const std::vector<Case> cases = {
      {"owned: wear", 100, "10000004", 100, "10000004", true, false},
      {"short of stars: offer", 150, "10000003", 150, "10000001", false, true},
      {"enough stars: buy and wear", 250, "10000003", 50, "10000003", true, false},
      {"exactly enough", 200, "10000003", 0, "10000003", true, false},
  };
  for (const auto& c : cases) {
    // Restart keeps the store, so Own has to write all three values again after it. Without that,
    // the 50 stars and the bought skin left by the third case would spoil the fourth.
    Restart();
    Own({"10000001", "10000004"}, c.stars);
    MakeBridge(true);
    StorePanel& store = Open();
    Row(store, c.uuid)->ItemBtn()->Click();
    EXPECT_EQ(Player().starCount.Value(), c.starsAfter) << c.name;
    EXPECT_EQ(Player().currentModel.Value(), c.wornAfter) << c.name;
    EXPECT_EQ(Player().Owns(c.uuid), c.ownedAfter) << c.name;
    EXPECT_EQ(UIRoot().GetPanel<GetMoneyPanel>() != nullptr, c.offer) << c.name;
    if (c.ownedAfter) {
      Step(1);  // the rebuilt lists: the skin is listed once, among the owned
      Names owned = Ids(Rows(store.UnlockedContent())), locked = Ids(Rows(store.LockedContent()));
      EXPECT_EQ(std::count(owned.begin(), owned.end(), c.uuid), 1) << c.name;
      EXPECT_EQ(std::count(locked.begin(), locked.end(), c.uuid), 0) << c.name;
    }
    Step(1);
  }
}

TEST_F(StoreTest, AVideoSkinIsUnlockedOnlyWhenTheVideoPaysAndIsNotWorn) {
  Own({"10000001"}, 0);
  // The fake SDK is installed before the bridge is made, an order all the tests that play videos
  // keep.
  auto sdk = qmtest::FakeSdk::Install();
  Constant& bridge = MakeBridge(false);
  StorePanel& store = Open();
  // The balance is 0 stars, so nothing but the video can unlock this skin.
  Row(store, "10000011")->ItemBtn()->Click();
  EXPECT_EQ(sdk->Videos(), 1);
  EXPECT_FALSE(Player().Owns("10000011"));  // not paid (yet): nothing changes
  Step(1);
  EXPECT_EQ(Ids(Rows(store.UnlockedContent())), Names{"10000001"});
  bridge.RaiseReward();
  bridge.RaiseReward();  // the same video reported twice adds one copy
  EXPECT_EQ(*Player().models.Value(), (Names{"10000001", "10000011"}));
  // Unlike a purchase with stars, a skin won by video leaves the worn one as it was.
  EXPECT_EQ(Player().currentModel.Value(), "10000001");
  EXPECT_EQ(Player().starCount.Value(), 0);
  Step(1);
  EXPECT_EQ(Ids(Rows(store.UnlockedContent())), (Names{"10000001", "10000011"}));
}

TEST_F(StoreTest, OpeningTheStoreHidesTheMenuAndBackBringsItBack) {
  MakeBridge(true);
  MainMenuPanel& menu = *UIRoot().ShowPanel<MainMenuPanel>();
  Btn(menu, "LeftBtns/StoreBtn")->Click();
  StorePanel* store = UIRoot().GetPanel<StorePanel>();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(UIRoot().GetPanel<MainMenuPanel>(), nullptr);
  // Gives the change of screens time to settle before Back is pressed.
  Step(20);
  Btn(*store, "Header/BackBtn")->Click();
  EXPECT_EQ(UIRoot().GetPanel<StorePanel>(), nullptr);
  EXPECT_NE(UIRoot().GetPanel<MainMenuPanel>(), nullptr);
  // The balance labels follow the stars.
  MainMenuPanel* again = UIRoot().GetPanel<MainMenuPanel>();
  // Goes through the panel fetched after the return, because the first menu reference belongs to
  // the screen the store replaced.
  Btn(*again, "Header/StarCountPanel/AddStarBtn")->Click();
  EXPECT_EQ(Player().starCount.Value(), 100);
  auto* label = again->GetTransform().Find("Header/StarCountPanel/StarCountText")->GetGameObject().GetComponent<engine::Text>();
  EXPECT_EQ(label->GetText(), "100");
}

// ---------------------------------------------------------------- tasks

class TaskPanelTest : public MenuTest {
 protected:
  // The fixed date matches the 20261223 that StoreTasks writes, so the stored list counts as
  // today's on whatever day the test runs.
  void SetUp() override {
    MenuTest::SetUp();
    TaskModel::SetDateSource([] { return TaskModel::Date{2026, 12, 23}; });
  }
  // Saves the first task set with the given progress. The progress list needs an entry for every
  // task, since it is indexed directly, while the collected list may be shorter: {0, 1, 0} with no
  // flags stores three uncollected tasks.
  void StoreTasks(std::vector<int> progress, std::vector<bool> collected = {}) {
    // A copy, so changing the counts leaves the shared task sets as they were.
    auto list = TaskModel::TaskSets()[0];
    for (size_t i = 0; i < list.size(); ++i) {
      list[i].CurrentCount = progress[i];
      list[i].IsCollected = i < collected.size() && collected[i];
    }
    Store().SetString("dailyTaskDate", "20261223");
    Store().SetString("dailyTask", TaskModel::Encode(list));
  }
  // Leaves out rows already marked for destruction, so a collected task is gone from the count
  // even before its object is.
  std::vector<TaskPanelItem*> Rows(TaskPanel& p) {
    std::vector<TaskPanelItem*> rows;
    for (int i = 0; i < p.TaskContent()->ChildCount(); ++i) {
      auto& go = p.TaskContent()->GetChild(i)->GetGameObject();
      if (!go.IsDestroyPending()) rows.push_back(go.GetComponent<TaskPanelItem>());
    }
    return rows;
  }
};

TEST_F(TaskPanelTest, RowsShowProgressOrTheFinishedLookAndCollectedTasksHaveNone) {
  StoreTasks({4, 0, 1}, {false, false, false});
  TaskPanel& panel = *UIRoot().ShowPanel<TaskPanel>();
  auto rows = Rows(panel);
  ASSERT_EQ(rows.size(), 3u);
  // Finished (4 of 3): the finished look, no progress label, no reward part.
  EXPECT_TRUE(rows[0]->FinishedLook());
  EXPECT_EQ(rows[0]->CountText(), "");
  EXPECT_EQ(rows[0]->RewardText(), "");
  EXPECT_EQ(rows[0]->NameText(), "最后的跳跃者");
  // Under way (1 of 3): progress, name, description and reward.
  EXPECT_FALSE(rows[2]->FinishedLook());
  EXPECT_EQ(rows[2]->CountText(), "1 / 3");
  EXPECT_EQ(rows[2]->NameText(), "挑战极限");
  EXPECT_EQ(rows[2]->DescriptionText(), "让自己复活三次");
  EXPECT_EQ(rows[2]->RewardText(), "70");
  EXPECT_EQ(rows[2]->GetGameObject().Name(), "TaskPanelItem");

  Restart();
  StoreTasks({4, 0, 1}, {true, false, false});
  // The first of the three tasks is already collected, which leaves two rows. A finished but
  // uncollected task would still have one, as in the first half.
  EXPECT_EQ(Rows(*UIRoot().ShowPanel<TaskPanel>()).size(), 2u);
}

TEST_F(TaskPanelTest, AFinishedRowCollectsItsRewardOnceAndTheMenuBadgeFollows) {
  StoreTasks({0, 1, 0});
  MakeBridge(true);
  MainMenuPanel& menu = *UIRoot().ShowPanel<MainMenuPanel>();
  EXPECT_TRUE(menu.TaskBadgeShown());  // "开始玩吧" waits
  Btn(menu, "LeftBtns/TaskBtn")->Click();
  TaskPanel& panel = *UIRoot().GetPanel<TaskPanel>();
  // An unfinished row's reward cannot be taken.
  Rows(panel)[0]->TakeReward();
  EXPECT_EQ(Player().starCount.Value(), 0);
  // Kept across both presses on purpose. The row is only marked for destruction until the next
  // step, so the second click reaches a button that still exists, and the reward must be guarded
  // by the task's own state.
  engine::Button* take = Rows(panel)[1]->TakeRewardBtn();
  take->Click();
  EXPECT_EQ(Player().starCount.Value(), 30);
  take->Click();  // the row is on its way out; a second press pays nothing
  EXPECT_EQ(Player().starCount.Value(), 30);
  Step(1);
  EXPECT_EQ(Rows(panel).size(), 2u);
  EXPECT_FALSE(menu.TaskBadgeShown());
  // Progress reported while the list is open shows at once.
  Proj().SendCommand(TaskProgressCommand("Resurrection"));
  // With the middle row gone, index 1 is now the third task, the one about reviving three times.
  // Its count goes from 0 to 1, and no step is taken before the label is read.
  EXPECT_EQ(Rows(panel)[1]->CountText(), "1 / 3");
}

// ---------------------------------------------------------------- settings

TEST_F(MenuTest, SettingsTogglesSwitchVolumesWithoutStoppingTheClock) {
  MakeBridge(true);
  // Saved before the panel opens, so the labels start from these values: one volume at 0 and one
  // at neither end of the range.
  Store().SetFloat("bgmVolume", 0.0f);
  Store().SetFloat("seVolume", 0.5f);
  engine::LogCapture cap;
  ConfigPanel& panel = *UIRoot().ShowPanel<ConfigPanel>();
  EXPECT_TRUE(cap.Contains("changeState4"));
  auto& config = Proj().GetModel<ConfigModel>();
  EXPECT_EQ(ConfigPanel::ToggleLabel(panel.BgmBtn()), "关");
  EXPECT_EQ(ConfigPanel::ToggleLabel(panel.SeBtn()), "开");  // anything but 0 shows as on
  panel.BgmBtn()->Click();
  // Switching on from 0 gives full volume.
  EXPECT_EQ(config.bgmVolume.Value(), 1.0f);
  EXPECT_EQ(ConfigPanel::ToggleLabel(panel.BgmBtn()), "开");
  panel.SeBtn()->Click();
  EXPECT_EQ(config.seVolume.Value(), 0.0f);
  // The fallback of -1 tells a stored 0 from a value that was not written at all.
  EXPECT_EQ(Store().GetFloat("seVolume", -1.0f), 0.0f);
  EXPECT_EQ(ConfigPanel::ToggleLabel(panel.SeBtn()), "关");
  Step(5);
  // The settings leave game time running, unlike the in-game pause menu, which sets the time scale
  // to 0.
  EXPECT_EQ(Eng().GetClock().TimeScale(), 1.0f);
  Btn(panel, "Panel/Header/CloseBtn")->Click();
  EXPECT_EQ(UIRoot().GetPanel<ConfigPanel>(), nullptr);
}

}  // namespace
