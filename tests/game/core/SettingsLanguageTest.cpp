// The sound switches and the text table with its language rules.
#include <gtest/gtest.h>

#include "game/core/RealAssets.h"
#include "engine/io/LogCapture.h"
#include "engine/scene/GameObject.h"
#include "game/core/ConfigModel.h"
#include "game/core/GameProj.h"
#include "game/core/LocalizationManager.h"
#include "game/services/Constant.h"
#include "support/GameFixture.h"

using namespace Quillmarch;

namespace {

// Checks that volumes and the chosen language go through the store, and that the text table is
// read literally, with faulty lines logged. Store, bridge and table file must be set up before the
// first GetInstance call, because that call settles the language and loads the table. The
// singletons outlive a single check, so the test that tries several start-ups resets them between
// cases.
class SettingsLanguageTest : public qmtest::GameTest {
 protected:
  void Bridge(bool isTest, const std::string& channel) { MakeBridge(isTest).sChannel = channel; }
};

TEST_F(SettingsLanguageTest, SoundSwitchesLoadWithoutWritingAndStoreEveryChange) {
  // A stored 0 must load as 0, not be taken for a missing value. Only this key is written, so the
  // music volume falls back to 1 and its key must stay absent.
  Store().SetFloat("seVolume", 0.0f);
  auto& config = GameProj::Interface().GetModel<ConfigModel>();
  EXPECT_EQ(config.bgmVolume.Value(), 1.0f);
  EXPECT_EQ(config.seVolume.Value(), 0.0f);
  EXPECT_FALSE(Store().HasKey("bgmVolume"));
  config.bgmVolume.SetValue(0.5f);
  // The fallback of -1 differs from the expected value, so a key that was not stored fails the
  // check.
  EXPECT_EQ(Store().GetFloat("bgmVolume", -1.0f), 0.5f);
  config.seVolume.SetValue(1.0f);
  EXPECT_EQ(Store().GetFloat("seVolume", -1.0f), 1.0f);
}

TEST_F(SettingsLanguageTest, FirstLanguageFollowsTheChannelAndAStoredOneIsKept) {
  struct Case {
    const char* name;
    bool isTest;
    const char* channel;
    const char* stored;  // null: first launch
    const char* lang;
    const char* title;
  };
  const std::vector<Case> cases = {
      {"overseas device", false, "overseas", nullptr, "en", "Finding players"},
      {"home channel", false, "xiaomi", nullptr, "zh", "正在匹配对手"},
      {"test mode answers none", true, "overseas", nullptr, "zh", "正在匹配对手"},
      {"stored choice wins over the channel", false, "overseas", "zh", "zh", "正在匹配对手"},
      {"stored English on a home channel", false, "oppo", "en", "en", "Finding players"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left its language in the store, which would win over this case's channel.
    Store().DeleteAll();
    if (c.stored) Store().SetString("lang", c.stored);
    Bridge(c.isTest, c.channel);
    auto& loc = LocalizationManager::GetInstance();
    EXPECT_EQ(loc.language, c.lang);
    EXPECT_EQ(Store().GetString("lang"), c.lang);
    EXPECT_EQ(loc.GetValue("match_title"), std::optional<std::string>(c.title));
    // Both singletons are dropped so that the next case starts from its own store and bridge.
    LocalizationManager::Reset();
    Constant::Reset();
  }
}

TEST_F(SettingsLanguageTest, SwitchingLanguageChangesTextsAndMissingKeysReadAsNone) {
  auto& loc = LocalizationManager::GetInstance();
  EXPECT_EQ(loc.GetValue("off"), std::optional<std::string>("关"));
  loc.setLang("en");
  EXPECT_EQ(Store().GetString("lang"), "en");
  EXPECT_EQ(loc.GetValue("off"), std::optional<std::string>("Off"));
  EXPECT_EQ(loc.GetValue("no_such_key"), std::nullopt);
  loc.setLang("fr");  // anything but "zh" reads the English column
  EXPECT_EQ(loc.GetValue("off"), std::optional<std::string>("Off"));
}

TEST_F(SettingsLanguageTest, TableLinesAreTakenAsTheyStand) {
  WriteAsset("My/lang.txt", "a=甲=A\r\nb=乙=B=extra\n\nshort=only two\nb=again=again\n");
  // Capture starts before GetInstance, since loading the table is what logs the warnings.
  engine::LogCapture cap;
  auto& loc = LocalizationManager::GetInstance();
  EXPECT_EQ(loc.dic1.at("a"), "甲");
  EXPECT_EQ(loc.dic2.at("a"), "A\r");  // not trimmed
  EXPECT_EQ(loc.dic2.at("b"), "B");     // further fields ignored, first entry kept
  EXPECT_EQ(loc.dic1.count("short"), 0u);
  EXPECT_TRUE(cap.Contains("My/lang, line 4: expected key=Chinese=English"));
  EXPECT_TRUE(cap.Contains("My/lang, line 5: the key \"b\" is repeated"));
}

TEST_F(SettingsLanguageTest, MissingTableWarnsAndLabelsStayEmpty) {
  // Writing an unrelated file moves the resource root to a temporary folder, which leaves My/lang
  // without a file.
  WriteAsset("Other/file.txt", "x");
  engine::LogCapture cap;
  EXPECT_EQ(LocalizationManager::GetInstance().GetValue("off"), std::nullopt);
  EXPECT_TRUE(cap.Contains("[warning] My/lang: the text table was not found"));
}

}  // namespace
