/*
 * Checks where Paths puts the data, config, state and cache folders, and how MoveOldFiles carries
 * the config and log out of the data folder. Each test sets the inputs, which are the environment
 * through ScopedEnv and the option through SetDataDir, then compares the result with a path under
 * a temporary folder. The option is static state, so the fixture clears it after each test.
 */
#include "engine/io/Paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/io/ScopedEnv.h"
#include "engine/io/TempDir.h"

namespace engine {
namespace {

using test::ScopedEnv;
using test::TempDir;
namespace fs = std::filesystem;

class PathsTest : public testing::Test {
protected:
  // Runs before m_Dir is destroyed, so Paths no longer points into the temporary folder when that
  // goes.
  void TearDown() override { Paths::Reset(); }
  TempDir m_Dir;
};

TEST_F(PathsTest, DataDirFollowsTheOptionThenXdgThenHomeAndIsCreated) {
  // For the two variables nullopt means unset and "" means set but empty. Both must fall through
  // to the next choice.
  struct Case {
    const char* Name;
    std::optional<std::string> Option;  // relative to the temp folder
    std::optional<std::string> Xdg;     // as set, except that an absolute one is under the temp folder
    std::optional<std::string> Home;
    std::string Expected;
  };
  const Case cases[] = {
      {"option wins", "cli/data", "/xdg", "/home", "cli/data"},
      {"xdg", std::nullopt, "/xdg", "/home", "xdg/quillmarch"},
      {"relative xdg is ignored", std::nullopt, "relative", "/home", "home/.local/share/quillmarch"},
      {"empty xdg is ignored", std::nullopt, "", "/home", "home/.local/share/quillmarch"},
      {"home", std::nullopt, std::nullopt, "/home", "home/.local/share/quillmarch"},
  };
  // Moves an absolute value under the temporary folder: "/xdg" loses its slash and becomes
  // <tmp>/xdg. The slash has to go, because joining an absolute path would replace the left side.
  // Unset, empty and relative values pass through unchanged, since being ignored is what those
  // cases test.
  const auto underTemp = [this](const std::optional<std::string>& value) -> std::optional<std::string> {
    if (!value || !fs::path(*value).is_absolute()) return value;
    return (m_Dir.Path() / value->substr(1)).string();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ScopedEnv xdg("XDG_DATA_HOME", underTemp(c.Xdg));
    ScopedEnv home("HOME", underTemp(c.Home));
    // An empty path stands for no option and also clears the one set by the case before.
    Paths::SetDataDir(c.Option ? m_Dir.Path() / *c.Option : fs::path());
    const fs::path dir = Paths::DataDir();
    EXPECT_EQ(dir, m_Dir.Path() / c.Expected);
    EXPECT_TRUE(fs::is_directory(dir));
  }
}

TEST_F(PathsTest, DataDirThatCannotBeMadeIsReportedByName) {
  // A plain file stands where the folder should be, so it can be neither created nor used.
  const fs::path blocker = m_Dir.Write("taken", "a file, not a folder");
  Paths::SetDataDir(blocker);
  EXPECT_THROW(
      {
        try {
          Paths::DataDir();
        } catch (const std::runtime_error& error) {
          EXPECT_NE(std::string(error.what()).find(blocker.string()), std::string::npos) << error.what();
          // Thrown on so that the surrounding EXPECT_THROW still sees the exception after its
          // message has been checked.
          throw;
        }
      },
      std::runtime_error);

  // Without this the blocked option would still win, and the throw below would not prove anything
  // about the missing variables.
  Paths::Reset();
  ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
  ScopedEnv home("HOME", std::nullopt);
  EXPECT_THROW(Paths::DataDir(), std::runtime_error);
}

TEST_F(PathsTest, ConfigAndStateFollowTheOptionThenTheirXdgVariableThenHome) {
  struct Case {
    const char* Name;
    // A plain function pointer lets one table run the same checks on the config, state and cache
    // folders.
    fs::path (*Dir)();
    const char* Variable;
    std::optional<std::string> Option;  // relative to the temp folder
    std::optional<std::string> Xdg;     // an absolute one is under the temp folder
    std::string Expected;
  };
  const Case cases[] = {
      {"config: xdg", &Paths::ConfigDir, "XDG_CONFIG_HOME", std::nullopt, "/cfg", "cfg/quillmarch"},
      {"config: home", &Paths::ConfigDir, "XDG_CONFIG_HOME", std::nullopt, std::nullopt, "home/.config/quillmarch"},
      {"config: relative xdg is ignored", &Paths::ConfigDir, "XDG_CONFIG_HOME", std::nullopt, "cfg", "home/.config/quillmarch"},
      {"config: option wins", &Paths::ConfigDir, "XDG_CONFIG_HOME", "cli", "/cfg", "cli"},
      {"state: xdg", &Paths::StateDir, "XDG_STATE_HOME", std::nullopt, "/st", "st/quillmarch"},
      {"state: home", &Paths::StateDir, "XDG_STATE_HOME", std::nullopt, std::nullopt, "home/.local/state/quillmarch"},
      {"state: empty xdg is ignored", &Paths::StateDir, "XDG_STATE_HOME", std::nullopt, "", "home/.local/state/quillmarch"},
      {"state: option wins", &Paths::StateDir, "XDG_STATE_HOME", "cli", "/st", "cli"},
      {"cache: xdg", &Paths::CacheDir, "XDG_CACHE_HOME", std::nullopt, "/ca", "ca/quillmarch"},
      {"cache: home", &Paths::CacheDir, "XDG_CACHE_HOME", std::nullopt, std::nullopt, "home/.cache/quillmarch"},
      {"cache: under the option, its own folder", &Paths::CacheDir, "XDG_CACHE_HOME", "cli", "/ca", "cli/cache"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::optional<std::string> xdgValue = c.Xdg;
    if (xdgValue && fs::path(*xdgValue).is_absolute()) xdgValue = (m_Dir.Path() / xdgValue->substr(1)).string();
    ScopedEnv xdg(c.Variable, xdgValue);
    ScopedEnv home("HOME", (m_Dir.Path() / "home").string());
    ScopedEnv data("XDG_DATA_HOME", (m_Dir.Path() / "data").string());  // never taken for the others
    // With the option set to "cli", config and state are that folder itself while the cache gets
    // cli/cache, so cached files do not mix with the player's own.
    Paths::SetDataDir(c.Option ? m_Dir.Path() / *c.Option : fs::path());
    const fs::path dir = c.Dir();
    EXPECT_EQ(dir, m_Dir.Path() / c.Expected);
    EXPECT_TRUE(fs::is_directory(dir));
  }
}

// Points the three XDG variables at separate folders, so that a move from one to another can be
// seen. m_Dir belongs to the base class, so it exists before the variables are built from it and
// is destroyed after they are restored.
class OldFilesTest : public PathsTest {
 protected:
  OldFilesTest()
      : m_Data("XDG_DATA_HOME", (m_Dir.Path() / "data").string()),
        m_Config("XDG_CONFIG_HOME", (m_Dir.Path() / "config").string()),
        m_State("XDG_STATE_HOME", (m_Dir.Path() / "state").string()) {}
  // A missing file reads as an empty string, so the tests check with fs::exists that a file has
  // gone.
  std::string Read(const fs::path& relative) const {
    std::ifstream in(m_Dir.Path() / relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  ScopedEnv m_Data, m_Config, m_State;
};

TEST_F(OldFilesTest, ConfigAndLogLeaveTheDataFolderOnceAndNothingIsLost) {
  m_Dir.Write("data/quillmarch/config.json", R"({"sdk":{}})");
  m_Dir.Write("data/quillmarch/quillmarch.log", "old log\n");
  m_Dir.Write("data/quillmarch/settings.db", "progress");
  const std::vector<std::string> lines = Paths::MoveOldFiles();
  // One line for each moved file. The database stays where it is and gets no line.
  ASSERT_EQ(lines.size(), 2u);
  // Searching backwards from position 0 can only match at the start, so this is a "begins with"
  // check.
  EXPECT_EQ(lines[0].rfind("moved ", 0), 0u) << lines[0];
  EXPECT_EQ(Read("config/quillmarch/config.json"), R"({"sdk":{}})");
  EXPECT_EQ(Read("state/quillmarch/quillmarch.log"), "old log\n");
  EXPECT_EQ(Read("data/quillmarch/settings.db"), "progress");  // progress stays with the data
  EXPECT_FALSE(fs::exists(m_Dir.Path() / "data/quillmarch/config.json"));
  EXPECT_FALSE(fs::exists(m_Dir.Path() / "data/quillmarch/quillmarch.log"));
  EXPECT_TRUE(Paths::MoveOldFiles().empty());  // once
}

TEST_F(OldFilesTest, AFileAlreadyInItsNewPlaceIsNeverOverwritten) {
  m_Dir.Write("data/quillmarch/config.json", "old");
  m_Dir.Write("config/quillmarch/config.json", "new");
  // Both places hold a file, so neither is touched and the single line reports that the old one
  // was kept.
  const std::vector<std::string> lines = Paths::MoveOldFiles();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("kept"), std::string::npos) << lines[0];
  EXPECT_EQ(Read("config/quillmarch/config.json"), "new");
  EXPECT_EQ(Read("data/quillmarch/config.json"), "old");
}

TEST_F(OldFilesTest, UnderADataDirOptionNothingMoves) {
  m_Dir.Write("cli/config.json", "mine");
  // This file would move if no option were set, so its staying put shows that the option turns the
  // move off.
  m_Dir.Write("data/quillmarch/config.json", "old");
  Paths::SetDataDir(m_Dir.Path() / "cli");
  EXPECT_TRUE(Paths::MoveOldFiles().empty());
  EXPECT_EQ(Paths::ConfigDir(), m_Dir.Path() / "cli");
  EXPECT_EQ(Read("cli/config.json"), "mine");
  EXPECT_EQ(Read("data/quillmarch/config.json"), "old");
}

}  // namespace
}  // namespace engine
