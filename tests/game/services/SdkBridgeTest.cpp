/*
 * Checks how the game talks to a distribution SDK through its bridge, how a video request is paid,
 * and how the startup notice settles the language. Off the device the bridge answers from its own
 * fields; with the platform set to Android its calls go to the current SDK, here a fake that
 * records them. There, openVideo leaves a handler pending, and RewardNode runs it on a success
 * report. One live bridge is shared through Constant::instance, so the order in which bridges are
 * made and destroyed matters. Tests that go through several startups rebuild the engine and reset
 * the process state for each.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/io/LogCapture.h"
#include "engine/scene/GameObject.h"
#include "game/core/LocalizationManager.h"
#include "game/services/Constant.h"
#include "game/services/DistributionSdk.h"
#include "game/services/Health.h"
#include "game/services/RewardNode.h"
#include "support/GameFixture.h"

namespace {

// Records every call; answers from a script.
class FakeSdk : public DistributionSdk {
 public:
  std::vector<std::string> calls;
  // The comma operator records the call and then yields the fixed answer.
  int CallInt(const std::string& m) override { return Note(m), 42; }
  bool CallBool(const std::string& m) override { return Note(m), true; }
  std::string CallString(const std::string& m) override { return Note(m), "oppo"; }
  void Call(const std::string& m) override { Note(m); }
  // Arguments are folded into the recorded text, as in "changeState(12)", so one list shows calls,
  // arguments and order.
  void Call(const std::string& m, int a) override { Note(m + "(" + std::to_string(a) + ")"); }
  void Call(const std::string& m, const std::string& a) override { Note(m + "(" + a + ")"); }
  void Call(const std::string& m, const std::string& a, const std::string& b) override { Note(m + "(" + a + "," + b + ")"); }

 private:
  void Note(const std::string& m) { calls.push_back(m); }
};

class SdkBridgeTest : public qmtest::GameTest {};

TEST_F(SdkBridgeTest, AnswersInTestModeAndElsewhere) {
  Constant& elsewhere = MakeBridge(false);
  EXPECT_EQ(elsewhere.getChannel(), "xiaomi");
  EXPECT_EQ(elsewhere.getAge(), 8);
  EXPECT_TRUE(elsewhere.getReward());
  int paid = 0;
  elsewhere.openVideo([&] { ++paid; });
  EXPECT_EQ(paid, 1);

  // Test mode replaces the answers without touching the fields: getChannel gives "none" while
  // sChannel stays "xiaomi". A video still pays at once.
  elsewhere.isTest = true;
  EXPECT_EQ(elsewhere.getChannel(), "none");
  EXPECT_EQ(elsewhere.sChannel, "xiaomi");
  EXPECT_EQ(elsewhere.getAge(), 18);
  EXPECT_FALSE(elsewhere.getReward());
  elsewhere.openVideo([&] { ++paid; });
  EXPECT_EQ(paid, 2);
}

TEST_F(SdkBridgeTest, LogLinesUseTheFullWidthColonWhereTheSdkDoes) {
  Constant& c = MakeBridge(false);
  engine::LogCapture cap;
  c.changeState(12);
  c.getChannel();
  c.getAdProj();
  EXPECT_TRUE(cap.Contains("changeState12"));
  // The three escaped bytes are the full-width colon in UTF-8. The last escape ends at 9A only
  // because "x" is no hex digit; a channel name starting with a to f would be read into it.
  EXPECT_TRUE(cap.Contains("getChannel\xEF\xBC\x9Axiaomi"));
  EXPECT_TRUE(cap.Contains("getAdProjTrue"));
}

TEST_F(SdkBridgeTest, OnAndroidOnlyTheLatestVideoRequestIsPaidAndAgainOnEveryReport) {
  auto sdk = std::make_shared<FakeSdk>();
  DistributionSdk::Current() = sdk;
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  Constant& c = MakeBridge(false);
  auto* node = engine::GameObject::Create("RewardNode")->AddComponent<RewardNode>();
  std::vector<int> paid;
  c.openVideo([&] { paid.push_back(1); });
  c.openVideo([&] { paid.push_back(2); });
  EXPECT_TRUE(paid.empty());  // pending until the SDK reports
  node->RewardSuccess();
  EXPECT_EQ(paid, std::vector<int>{2});
  node->RewardSuccess();  // the handler stays: a second report pays again
  EXPECT_EQ(paid, (std::vector<int>{2, 2}));
  c.changeState(12);
  // On Android the answer comes from the SDK and is also stored in the field, replacing "xiaomi".
  EXPECT_EQ(c.getChannel(), "oppo");
  EXPECT_EQ(c.sChannel, "oppo");
  EXPECT_EQ(sdk->calls, (std::vector<std::string>{"openVideo", "openVideo", "changeState(12)", "getChannel"}));
}

TEST_F(SdkBridgeTest, ALaterBridgeLeavesTheLiveOneAndARequestThroughADeadBridgeIsNotPaid) {
  auto sdk = std::make_shared<FakeSdk>();
  DistributionSdk::Current() = sdk;
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  Constant& first = MakeBridge(false);
  Constant& second = MakeBridge(false);
  EXPECT_EQ(Constant::instance.Get(), &first);
  auto* node = engine::GameObject::Create("RewardNode")->AddComponent<RewardNode>();
  int paid = 0;
  first.openVideo([&] { ++paid; });
  // Destruction is completed by the following frame, hence the step before the report.
  engine::Object::Destroy(&first.GetGameObject());
  Step(1);
  node->RewardSuccess();
  EXPECT_EQ(paid, 0);
  // The second bridge does not move up when the first one dies; the next bridge to be created
  // becomes the live one.
  auto* third = engine::GameObject::Create("C3")->AddComponent<Constant>();
  EXPECT_EQ(Constant::instance.Get(), third);
  (void)second;
}

TEST_F(SdkBridgeTest, StartupNoticeByChannel) {
  struct Case {
    const char* channel;
    bool isTest;
    bool noticeShown;
    const char* lang;
  };
  for (const Case& c : {Case{"xiaomi", false, true, "zh"}, Case{"overseas", false, false, "en"}, Case{"hwedu", false, false, "zh"},
                        Case{"oppo", true, false, "zh"}}) {
    SCOPED_TRACE(c.channel);
    m_Engine.reset();
    engine::Engine::ResetProcessState();
    m_Engine = std::make_unique<engine::Engine>();
    // The notice stores neither language as "xx", so whatever is read below was written by the
    // notice.
    Store().SetString("lang", "xx");
    Health::Initialize();
    Step(2);
    ASSERT_EQ(Eng().Scenes().ActiveSceneName(), "health");
    Constant::instance->isTest = c.isTest;
    Constant::instance->sChannel = c.channel;
    // Start ran with the scene's values already; run the notice again with this case's channel.
    auto* health = engine::FindObjectOfType<Health>();
    ASSERT_NE(health, nullptr);
    // The first start may have left a timer running, which would leave the notice too early for
    // the second start.
    health->CancelInvoke();
    health->Start();
    EXPECT_EQ(Store().GetString("lang"), c.lang);
    EXPECT_EQ(health->health->ActiveSelf(), c.noticeShown);
    Step(2);
    // Compares two truth values: the menu must be active exactly when the notice is not shown.
    EXPECT_EQ(Eng().Scenes().ActiveSceneName() == "MainMenu", !c.noticeShown);
    if (c.noticeShown) {
      // 2 + 175 = 177 frames are 2.95 s; the 10 after that make 187, or about 3.1 s, just past the
      // notice's 3 s.
      Step(175);  // about 2.9 s more: still the notice
      EXPECT_EQ(Eng().Scenes().ActiveSceneName(), "health");
      Step(10);
      EXPECT_EQ(Eng().Scenes().ActiveSceneName(), "MainMenu");
    }
  }
}

}  // namespace

namespace {

TEST_F(SdkBridgeTest, ALanguageChosenOnTheCommandLineWinsOverTheChannel) {
  // Set before Initialize, so that it is in place when the notice starts.
  Health::langOverride = "en";
  Health::Initialize();
  Step(3);  // the shipped notice starts with the channel "xiaomi", which would store "zh"
  EXPECT_EQ(Store().GetString("lang"), "en");
}

}  // namespace

namespace {

TEST_F(SdkBridgeTest, TheChannelPicksTheLanguageOnlyUntilThePlayerChoosesOne) {
  // The shipped notice runs with the channel "xiaomi", whose language is Chinese.
  struct Case {
    const char* name;
    bool chosen;  // through the language button
    const char* lang;
  };
  for (const Case& c : {Case{"not chosen: the channel's", false, "zh"}, Case{"chosen: kept across starts", true, "en"}}) {
    SCOPED_TRACE(c.name);
    m_Engine.reset();
    engine::Engine::ResetProcessState();
    m_Engine = std::make_unique<engine::Engine>();
    Store().DeleteAll();
    // Only setLang counts as a choice. An "en" written straight to the store is replaced by the
    // channel's "zh".
    if (c.chosen)
      LocalizationManager::GetInstance().setLang("en");
    else
      Store().SetString("lang", "en");
    // Drops the manager as a new start would, so the choice can survive only through what was
    // stored.
    LocalizationManager::Reset();
    Health::Initialize();
    Step(3);
    EXPECT_EQ(Store().GetString("lang"), c.lang);
    EXPECT_EQ(LocalizationManager::GetInstance().language, c.lang);
  }
}

}  // namespace
