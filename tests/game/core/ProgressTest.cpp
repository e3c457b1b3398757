// Player progress, the skin catalogue and the commands that change them.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "game/core/RealAssets.h"
#include "engine/core/Application.h"
#include "engine/io/LogCapture.h"
#include "engine/io/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/TextureLoader.h"
#include "engine/scene/GameObject.h"
#include "game/core/AddStarCommand.h"
#include "game/core/CatalogueError.h"
#include "game/core/GameProj.h"
#include "game/core/LogKit.h"
#include "game/core/PlayerModel.h"
#include "game/core/ReplaceModelCommand.h"
#include "game/core/StoreSystem.h"
#include "game/core/UnlockModelCommand.h"
#include "game/services/Constant.h"
#include "game/services/DistributionSdk.h"
#include "game/services/RewardNode.h"
#include "support/GameFixture.h"

using namespace Quillmarch;

namespace {

// The first call to Player() starts the container, which loads progress from the store. Stored
// values a test wants read back must therefore be written before that call.
class ProgressTest : public qmtest::GameTest {
 protected:
  PlayerModel& Player() { return GameProj::Interface().GetModel<PlayerModel>(); }
  // Returns a copy of the list, so changing the result does not touch the player's own.
  std::vector<std::string> Owned() { return *Player().models.Value(); }
};

TEST_F(ProgressTest, FirstRunStoresOnlyTheOwnedList) {
  EXPECT_EQ(Player().starCount.Value(), 0);
  EXPECT_EQ(Player().currentModel.Value(), "10000001");
  EXPECT_EQ(Owned(), std::vector<std::string>{"10000001"});
  // The owned list is written at the first start, while the star count and worn skin are just
  // defaults in memory and get no key until they change.
  EXPECT_EQ(Store().GetString("playerModels"), R"(["10000001"])");
  EXPECT_FALSE(Store().HasKey("currentModel"));
  EXPECT_FALSE(Store().HasKey("starCount"));
}

TEST_F(ProgressTest, StoredValuesAreReadBackAndChangesWrittenThrough) {
  Store().SetInt("starCount", 320);
  Store().SetString("currentModel", "10000004");
  Store().SetString("playerModels", R"(["10000001","10000004"])");
  EXPECT_EQ(Player().starCount.Value(), 320);
  EXPECT_EQ(Player().currentModel.Value(), "10000004");
  EXPECT_EQ(Owned(), (std::vector<std::string>{"10000001", "10000004"}));

  // With the key removed, any write would bring it back, so its absence after the next line shows
  // that an equal value is not saved.
  Store().DeleteKey("starCount");
  Player().starCount.SetValue(320);  // same value: nothing is written
  EXPECT_FALSE(Store().HasKey("starCount"));
  Player().starCount.SetValue(90);
  EXPECT_EQ(Store().GetInt("starCount", -1), 90);
  Player().currentModel.SetValue("10000001");
  EXPECT_EQ(Store().GetString("currentModel"), "10000001");
  Player().AddModel("10000004");  // no duplicate check: the caller's job
  EXPECT_EQ(Store().GetString("playerModels"), R"(["10000001","10000004","10000004"])");
}

TEST_F(ProgressTest, StoredListThatDoesNotDecodeIsKeptAndRebuiltWithTheWornAndDefaultSkins) {
  struct Case {
    const char* stored;
    // The worn skin is stored next to the list because a rebuilt list must contain it, whatever
    // could be recovered.
    const char* worn;
    // Order matters here. When the text does not decode, recovered ids come first and missing ones
    // are appended: 10000002 is followed by 10000001. When it does decode, a missing default skin
    // goes in front: 10000003 alone becomes 10000001, 10000003.
    std::vector<std::string> owned;
    // True where the text is not a list of strings. In those cases an error is logged and the
    // original text is kept under kUndecodedKey.
    bool logged;
  };
  const std::vector<Case> cases = {
      {"not json", "10000001", {"10000001"}, true},
      // The closing bracket lost: the ids are read back, the worn skin stays owned.
      {R"(["10000001","10000004")", "10000006", {"10000001", "10000004", "10000006"}, true},
      {R"({"ids":["10000002"]})", "10000001", {"10000002", "10000001"}, true},  // JSON, but no list
      {"[1,2]", "10000001", {"10000001"}, true},                                // a list, but not of strings
      {"[]", "10000001", {"10000001"}, false},                                  // the default skin is always owned
      {R"(["10000003"])", "10000001", {"10000001", "10000003"}, false},
      {R"(["10000003","10000001"])", "10000003", {"10000003", "10000001"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Each case needs an empty store here and a container reset at its end; otherwise the model of
    // the previous case would still be in use and the new text would not be read.
    Store().DeleteAll();
    Store().SetString("playerModels", c.stored);
    Store().SetString("currentModel", c.worn);
    engine::LogCapture cap;
    EXPECT_EQ(Owned(), c.owned);
    EXPECT_EQ(cap.Contains("[error] PlayerModel: Error deserializing player items --> "), c.logged);
    // The repaired list is saved at once, so the next start reads a list that decodes.
    EXPECT_EQ(Store().GetString("playerModels"), PlayerModel::Encode(c.owned));
    // "(none)" is returned only if the key is absent, which is how a list that decoded is shown to
    // leave no backup.
    EXPECT_EQ(Store().GetString(PlayerModel::kUndecodedKey, "(none)"), c.logged ? c.stored : "(none)");
    EXPECT_TRUE(Player().Owns(Player().currentModel.Value()));
    GameProj::ResetInstance();
  }
}

TEST_F(ProgressTest, StarsSaturateInsteadOfOverflowing) {
  Store().SetInt("starCount", 2147483600);
  // 2147483600 + 100 would be 53 above the largest int, 2147483647, so the count stops at that
  // limit.
  Player().AddStars(100);
  EXPECT_EQ(Player().starCount.Value(), 2147483647);
  MakeBridge(true);
  // The command has to respect the same limit as a direct AddStars call, and what it stores must
  // be the capped count.
  GameProj::Interface().SendCommand(AddStarCommand(500));
  EXPECT_EQ(Store().GetInt("starCount"), 2147483647);
  // Taking away the full amount leaves exactly 0, and taking 10 more stays at 0 instead of going
  // negative.
  Player().AddStars(-2147483647);
  Player().AddStars(-10);
  EXPECT_EQ(Player().starCount.Value(), 0);
}

TEST_F(ProgressTest, SkinCatalogueHoldsTwelveSkinsWithTheirMaterialsAndPreviews) {
  auto& store = GameProj::Interface().GetSystem<StoreSystem>();
  ASSERT_EQ(store.models.size(), 12u);
  EXPECT_EQ(store.models[0].uuid, "10000001");
  EXPECT_EQ(store.models[0].price, 0);
  std::set<std::string> ids;
  int videoSkins = 0;
  for (const auto& m : store.models) {
    SCOPED_TRACE(m.uuid);
    ids.insert(m.uuid);
    // A price of -1 marks a skin that is got by video instead of stars; exactly two of the twelve
    // have it. The others cost 100 to 1200, apart from the free default skin.
    if (m.price == -1) {
      ++videoSkins;
    } else if (m.uuid != "10000001") {
      EXPECT_TRUE(m.price >= 100 && m.price <= 1200);
    }
    // The capture is made anew for each skin, so a warning is reported against the uuid in the
    // trace. A loader may return an object and still warn, which the null checks alone would miss.
    engine::LogCapture cap;
    // Read by the engine's own loaders, as the character and the store will read them.
    EXPECT_NE(engine::Material::Load("ModelSkinMat/" + m.modelName), nullptr);
    auto preview = engine::TextureLoader::Load("ModelPreview/" + m.iconName);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->width, 256);
    EXPECT_EQ(cap.Count("[warning]"), 0) << (cap.Lines().empty() ? "" : cap.Lines().front());
  }
  // A set drops duplicates, so twelve entries from twelve rows prove that no id is shared.
  EXPECT_EQ(ids.size(), 12u);
  EXPECT_EQ(videoSkins, 2);
  EXPECT_TRUE(store.ContainItem("10000012"));
  EXPECT_EQ(store.GetModelItem("nope"), nullptr);
  auto copy = store.GetModelItem("10000005")->Clone();
  EXPECT_EQ(*copy, *store.GetModelItem("10000005"));
  // Equality compares contents, so the clone matches until its price changes. The difference
  // afterwards also shows that the catalogue's own entry was not changed with it.
  copy->price += 1;
  EXPECT_NE(*copy, *store.GetModelItem("10000005"));
}

TEST_F(ProgressTest, SharedIdFindsTheFirstRow) {
  qmtest::CopyRealAssets({"GameConfig"}, [&](auto& p, auto& t) { WriteAsset(p, t); });
  // Two rows share the id 7, and both stay in the list, making three. Lookup returns the first of
  // them, B. The prices also show that spaces around a number and a leading plus sign are
  // accepted.
  WriteAsset("GameConfig/Skins.csv", "Name,ResName,IconName,UUID,Price\nA,a,a,10000001,0\nB,b,b,7, 20 \nC,c,c,7,+30\n");
  auto& store = GameProj::Interface().GetSystem<StoreSystem>();
  ASSERT_EQ(store.models.size(), 3u);
  EXPECT_EQ(store.GetModelItem("7")->name, "B");
  EXPECT_EQ(store.GetModelItem("7")->price, 20);
  EXPECT_EQ(store.models[2].price, 30);
}

TEST_F(ProgressTest, BrokenCatalogueStopsStartUpNamingFileLineAndColumnBeforeAnythingIsStored) {
  struct Case {
    const char* name;
    const char* file;
    std::string text;
    // Each fragment has to appear somewhere in the error text, so the wording around them can
    // change freely.
    std::vector<std::string> mentions;
  };
  const std::string sceneHeader = "GameName,SceneName,TriggerType,TriggerCount,StartTip,GameCountTip,OtherData\n";
  const std::vector<Case> cases = {
      {"skins without a price column", "GameConfig/Skins.csv", "Name,ResName,IconName,UUID\nA,a,a,10000001\n",
       {"GameConfig/Skins.csv, line 1", "\"Price\""}},
      {"a price that is no number", "GameConfig/Skins.csv",
       "Name,ResName,IconName,UUID,Price\nA,a,a,10000001,0\n\nB,b,b,2,12a\n",
       {"GameConfig/Skins.csv, line 4", "column \"Price\"", "\"12a\""}},
      {"a count that is no number", "GameConfig/SceneConfig.csv", sceneHeader + "Race,Race,LessOrEqual,ten,a,b,c\n",
       {"GameConfig/SceneConfig.csv, line 2", "column \"TriggerCount\"", "\"ten\""}},
      {"a catalogue without OtherData", "GameConfig/SceneConfig.csv",
       "GameName,SceneName,TriggerType,TriggerCount,StartTip,GameCountTip\nRace,Race,LessOrEqual,10,a,b\n",
       {"GameConfig/SceneConfig.csv, line 1", "\"OtherData\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Copying the real files again for each case repairs the one the previous case broke, so only
    // the file written next is at fault.
    qmtest::CopyRealAssets({"GameConfig"}, [&](auto& p, auto& t) { WriteAsset(p, t); });
    WriteAsset(c.file, c.text);
    try {
      GameProj::Interface();
      // Reached only if start-up does not throw; without it a broken catalogue that was accepted
      // would pass unnoticed.
      ADD_FAILURE() << "start-up went on";
    } catch (const CatalogueError& e) {
      for (const auto& m : c.mentions) EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
    }
    // A normal first start saves the owned list, so a missing key shows that the catalogue error
    // came before progress was written.
    EXPECT_FALSE(Store().HasKey("playerModels"));
    // Drops the container after the failed start, so the next case begins a start-up of its own.
    GameProj::ResetInstance();
  }
}

TEST_F(ProgressTest, MissingCatalogueIsNamed) {
  qmtest::CopyRealAssets({"GameConfig"}, [&](auto& p, auto& t) { WriteAsset(p, t); });
  // Only the skins file is removed, so the error must name that catalogue. The message gives its
  // name without the extension.
  std::filesystem::remove(m_AssetRoot / "GameConfig/Skins.csv");
  try {
    GameProj::Interface();
    ADD_FAILURE() << "start-up went on";
  } catch (const CatalogueError& e) {
    EXPECT_NE(std::string(e.what()).find("GameConfig/Skins: the catalogue was not found"), std::string::npos) << e.what();
  }
}

TEST_F(ProgressTest, StarsArriveWithTheVideoRewardAtOnceOffTheDevice) {
  // With this bridge the reward comes within the command itself: 100 and 50 are added with no
  // reward node and no step in between.
  MakeBridge(true);
  GameProj::Interface().SendCommand(AddStarCommand(100));
  GameProj::Interface().SendCommand(AddStarCommand(50));
  EXPECT_EQ(Player().starCount.Value(), 150);
  EXPECT_EQ(Store().GetInt("starCount"), 150);
}

// Records the SDK calls; the reward comes later through the reward node.
struct PendingVideoSdk : DistributionSdk {
  int videos = 0;
  int CallInt(const std::string&) override { return 0; }
  bool CallBool(const std::string&) override { return true; }
  std::string CallString(const std::string&) override { return "oppo"; }
  // The comparison adds 1 for "openVideo" and 0 for any other call, and no reward is given here,
  // so the video stays pending until the test pays it.
  void Call(const std::string& m) override { videos += m == "openVideo"; }
  void Call(const std::string&, int) override {}
  void Call(const std::string&, const std::string&) override {}
  void Call(const std::string&, const std::string&, const std::string&) override {}
};

TEST_F(ProgressTest, PendingVideoPaysOnlyTheLatestRequestWhenItsRewardArrives) {
  auto sdk = std::make_shared<PendingVideoSdk>();
  DistributionSdk::Current() = sdk;
  // The platform is set to Android and the bridge made with false, so requests go to the recording
  // SDK instead of paying at once.
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  MakeBridge(false);
  auto* node = engine::GameObject::Create("RewardNode")->AddComponent<RewardNode>();
  GameProj::Interface().SendCommand(AddStarCommand(100));
  EXPECT_EQ(Player().starCount.Value(), 0);  // the video is still showing
  GameProj::Interface().SendCommand(AddStarCommand(500));
  EXPECT_EQ(sdk->videos, 2);
  // Two videos were opened, but the second request replaced the first, so one reward pays 500.
  // Paying both would give 600.
  node->RewardSuccess();
  EXPECT_EQ(Player().starCount.Value(), 500);
  EXPECT_EQ(Store().GetInt("starCount"), 500);
}

TEST_F(ProgressTest, AddStarWithoutABridgeWarnsAndAddsNothing) {
  engine::LogCapture cap;
  // MakeBridge is not called in this test, so the command finds no bridge. It has to warn and
  // leave the count alone instead of paying without a video.
  GameProj::Interface().SendCommand(AddStarCommand(100));
  EXPECT_EQ(Player().starCount.Value(), 0);
  EXPECT_TRUE(cap.Contains("[warning] AddStarCommand: no SDK bridge"));
}

TEST_F(ProgressTest, UnlockPaysAndOwnsReplaceWearsOnlyOwnedSkins) {
  Player().starCount.SetValue(300);
  // The price comes from the command, not from the catalogue: 300 stars minus 300 leaves 0, and
  // the skin joins the end of the list.
  GameProj::Interface().SendCommand(UnlockModelCommand("10000004", 300));
  EXPECT_EQ(Owned(), (std::vector<std::string>{"10000001", "10000004"}));
  EXPECT_EQ(Player().starCount.Value(), 0);
  // Unlocking the same skin again for 0 adds a second copy, giving three entries, so a caller has
  // to check ownership first.
  GameProj::Interface().SendCommand(UnlockModelCommand("10000004", 0));  // no ownership check
  EXPECT_EQ(Owned().size(), 3u);
  GameProj::Interface().SendCommand(ReplaceModelCommand("10000004"));
  EXPECT_EQ(Store().GetString("currentModel"), "10000004");

  // The refusal is reported through LogKit, which writes nothing until it is switched on.
  LogKit::openLog = true;
  engine::LogCapture cap;
  GameProj::Interface().SendCommand(ReplaceModelCommand("10000009"));
  EXPECT_EQ(Player().currentModel.Value(), "10000004");
  // The text is matched letter for letter, so an edit to the message in the command has to be
  // repeated here.
  EXPECT_TRUE(cap.Contains("RepalceModelCommand: Player don't have [10000009] model"));
}

}  // namespace
