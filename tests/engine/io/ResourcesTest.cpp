/*
 * Checks how Resources turns a path, usually without its extension, into a file below its root,
 * loads it as text and chooses that root. SetUp builds a small asset tree with look-alike names
 * and links, then hands it to SetRoot. Resolve, Exists and LoadText work on that tree, and
 * refusals are read back through LogCapture. The root is static state, so TearDown resets it.
 */
#include "engine/io/Resources.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/io/LogCapture.h"
#include "engine/io/ScopedEnv.h"
#include "engine/io/TempDir.h"

namespace engine {
namespace {

using test::ScopedEnv;
using test::TempDir;
namespace fs = std::filesystem;

// <tmp>/assets is the root; <tmp>/outside and <tmp>/assets2 hold what links must not reach.
class ResourcesTest : public testing::Test {
protected:
  void SetUp() override {
    // Starts with the three bytes of the UTF-8 byte order mark, which LoadText has to drop.
    m_Dir.Write("assets/GameConfig/SceneConfig.json", "\xEF\xBB\xBF{\"scenes\": [\"关卡\"]}");
    m_Dir.Write("assets/UI/MainMenuPanel.json", "{}");
    // The length is given because the text holds NUL bytes; without it the string would end after
    // "RIFF".
    m_Dir.Write("assets/Audio/eat_pea.wav", std::string("RIFF\0\0\0\0WAVE", 12));
    m_Dir.Write("assets/Audio/chime.ogg", "OggS");
    fs::create_directories(Root() / "Audio" / "chime.wav");  // a folder is never a resource
    m_Dir.Write("assets/Lang/zh.txt", "zh from txt");
    m_Dir.Write("assets/Lang/zh.lang", "zh from lang");
    m_Dir.Write("assets/Lang/en.lang", "title=Quill\r\nmid-text \xEF\xBB\xBF stays\r\n");
    m_Dir.Write("assets/Data/table.csv", "a,b\n1,2\n");
    m_Dir.Write("outside/secret.txt", "secret");
    // "assets2" begins with the root's own name, so a check that only compares the start of the
    // path text would take it for the inside.
    m_Dir.Write("assets2/secret.txt", "secret");
    // A relative link target counts from the link's own folder, here the root, so this one stays
    // inside.
    fs::create_symlink("UI/MainMenuPanel.json", Root() / "Alias.json");
    fs::create_symlink("../outside/secret.txt", Root() / "Leak.txt");
    fs::create_symlink(m_Dir.Path() / "outside", Root() / "LeakDir");
    fs::create_symlink("../assets2/secret.txt", Root() / "Sibling.txt");
    Resources::SetRoot(Root());
  }
  void TearDown() override { Resources::Reset(); }

  fs::path Root() const { return m_Dir.Path() / "assets"; }

  TempDir m_Dir;
  ScopedEnv m_Quiet{"QM_QUIET_LOG", "1"};
};

TEST_F(ResourcesTest, ResolveFindsTheFirstExistingFileInExtensionOrder) {
  struct Case {
    const char* Path;
    std::initializer_list<std::string_view> Extensions;
    std::optional<const char*> Expected;  // relative to the root
  };
  // The order of the extensions decides when several files match. An extension may come without
  // its dot, "" tries the path as it stands, and an empty list finds nothing. "Audio/chime" passes
  // over the folder chime.wav and finds the .ogg, and "Alias" comes back under the link's name,
  // not its target's.
  const Case cases[] = {
      {"Audio/eat_pea", {".ogg", ".wav"}, "Audio/eat_pea.wav"},
      {"Audio/eat_pea", {".ogg", ".mp3"}, std::nullopt},
      {"Audio/chime", {".wav", ".ogg"}, "Audio/chime.ogg"},
      {"Lang/zh", {".lang", ".txt"}, "Lang/zh.lang"},
      {"UI/MainMenuPanel", {"json"}, "UI/MainMenuPanel.json"},
      {"UI/MainMenuPanel.json", {""}, "UI/MainMenuPanel.json"},
      {"Alias", {".json"}, "Alias.json"},
      {"Missing/Thing", {".json", ""}, std::nullopt},
      {"UI", {""}, std::nullopt},
      {"Audio/eat_pea", {}, std::nullopt},
  };
  LogCapture capture;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    const std::optional<fs::path> found = Resources::Resolve(c.Path, c.Extensions);
    ASSERT_EQ(found.has_value(), c.Expected.has_value());
    if (found) {
      EXPECT_EQ(*found, Root() / *c.Expected);
    }
    EXPECT_EQ(Resources::Exists(c.Path, c.Extensions), c.Expected.has_value());
  }
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(capture.Lines().empty()) << "a missing resource is not an error: " << capture.Lines().front();
}

TEST_F(ResourcesTest, PathsLeavingTheRootAreRefusedWithAWarningNamingThem) {
  struct Case {
    std::string Path;
    std::string Logged;  // how the warning names the path
    const char* Reason;
  };
  // A ".." part is refused even where the path would end up inside again, as in
  // "UI/../UI/MainMenuPanel". The length 17 keeps the NUL in the string: 7 characters, the NUL and
  // 9 more.
  const Case cases[] = {
      {"../outside/secret", "../outside/secret", "'..'"},
      {"a/../../outside/secret", "a/../../outside/secret", "'..'"},
      {"UI/../UI/MainMenuPanel", "UI/../UI/MainMenuPanel", "'..'"},
      {"..", "..", "'..'"},
      {"/etc/passwd", "/etc/passwd", "absolute"},
      {"UI\\MainMenuPanel", "UI\\MainMenuPanel", "backslash"},
      {std::string("UI/Main\0MenuPanel", 17), "UI/Main\\x00MenuPanel", "NUL"},
      {"", "", "empty"},
      {"Leak", "Leak", "leads outside the resource root"},
      {"LeakDir/secret", "LeakDir/secret", "leads outside the resource root"},
      {"Sibling", "Sibling", "leads outside the resource root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Logged);
    LogCapture capture;
    // ".txt" lets "Leak", "LeakDir/secret" and "Sibling" reach files that do exist, so they are
    // refused for where they lead and not for being absent.
    EXPECT_EQ(Resources::Resolve(c.Path, {".txt", ""}), std::nullopt);
    EXPECT_EQ(Resources::LoadText(c.Path), std::nullopt);
    // One warning from Resolve and one from LoadText, however many extensions each could try.
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Count("[warning] Resources: refused '" + c.Logged + "': "), 2) << capture.Lines()[0];
    EXPECT_TRUE(capture.Contains(c.Reason)) << capture.Lines()[0];
  }
}

TEST_F(ResourcesTest, LoadTextTriesTextExtensionsAndDropsTheByteOrderMark) {
  struct Case {
    const char* Path;
    std::optional<std::string> Expected;
  };
  // Without an extension .txt comes before .lang, while a path that names its extension loads
  // exactly that file. A .wav is not tried as text, and "MainMenuPanel.txt" does not fall back to
  // the .json. Line endings and a mark in mid-text stay as they are.
  const Case cases[] = {
      {"GameConfig/SceneConfig", "{\"scenes\": [\"关卡\"]}"},
      {"GameConfig/SceneConfig.json", "{\"scenes\": [\"关卡\"]}"},
      {"Lang/zh", "zh from txt"},
      {"Lang/zh.lang", "zh from lang"},
      {"Lang/en", "title=Quill\r\nmid-text \xEF\xBB\xBF stays\r\n"},
      {"Data/table", "a,b\n1,2\n"},
      {"Audio/eat_pea", std::nullopt},
      {"UI/MainMenuPanel.txt", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(Resources::LoadText(c.Path), c.Expected);
  }
}

TEST_F(ResourcesTest, RootComesFromSetRootThenEnvironmentThenTheBuild) {
  // This folder is not created, so Root must return the variable's value without asking for it to
  // exist.
  const fs::path fromEnvironment = m_Dir.Path() / "env-assets";
  {
    ScopedEnv assets("QM_ASSETS", fromEnvironment.string());
    EXPECT_EQ(Resources::Root(), Root()) << "SetRoot must win over QM_ASSETS";
    // Drops the root given in SetUp, which lets the variable take effect.
    Resources::Reset();
    EXPECT_EQ(Resources::Root(), fromEnvironment);
  }
  ScopedEnv noAssets("QM_ASSETS", std::nullopt);
  Resources::Reset();
  const fs::path exeDir = fs::read_symlink("/proc/self/exe").parent_path();
  // Built from the weakest choice to the strongest, each later line overriding the one before: the
  // source tree, then assets beside the executable's folder, then assets inside it.
  fs::path expected = fs::path(QM_SOURCE_DIR) / "assets";
  if (fs::is_directory(exeDir.parent_path() / "assets")) expected = exeDir.parent_path() / "assets";
  if (fs::is_directory(exeDir / "assets")) expected = exeDir / "assets";
  EXPECT_EQ(Resources::Root(), expected);
}

}  // namespace
}  // namespace engine
